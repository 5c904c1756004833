// The two prompt documents in the data folder: seeding, reading and writing, and the backups kept
// when a new text replaces one.
import { exists, mkdir, readTextFile, writeTextFile } from '../shell/fs';
import { isDesktopShell } from '../shell/ipc';
import { defaultPromptDocuments } from './defaults';
import { createLatestWinsQueue } from './latestWins';
import { getDataDir, getPathSeparator } from './paths';
import { getSettings, saveSettings } from './store';
import type { PromptDocumentKind, Settings } from './types';

const fileNames: Record<PromptDocumentKind, string> = { soul: 'SOUL.md', agents: 'AGENTS.md' };
const MAX_BACKUPS = 20;
const EMPTY_CONTENT = 'Prompt document content cannot be empty';
const writeQueues: Record<PromptDocumentKind, ReturnType<typeof createLatestWinsQueue>> = {
  soul: createLatestWinsQueue(),
  agents: createLatestWinsQueue(),
};

export async function promptDocumentPath(kind: PromptDocumentKind): Promise<string> {
  return (await getDataDir()) + (await getPathSeparator()) + fileNames[kind];
}

export async function loadDefaultPromptDocument(kind: PromptDocumentKind): Promise<string> {
  try {
    const response = await fetch(`/client-defaults/${fileNames[kind]}`, { cache: 'no-store' });
    if (response.ok) return (await response.text()).trim();
  } catch (error) {
    console.warn('[PromptDocuments] Failed to load client default:', error);
  }
  return defaultPromptDocuments[kind].trim();
}

async function storeText(kind: PromptDocumentKind, text: string): Promise<void> {
  await mkdir(await getDataDir(), { recursive: true });
  await writeTextFile(await promptDocumentPath(kind), text + '\n');
}

/** The document's text; a missing or blank file is first filled with the seed text. */
export async function ensurePromptDocument(kind: PromptDocumentKind, fallback?: string): Promise<string> {
  const seed = (fallback?.trim() ? fallback : await loadDefaultPromptDocument(kind)).trim();
  if (!isDesktopShell()) return seed;
  await mkdir(await getDataDir(), { recursive: true });
  const path = await promptDocumentPath(kind);
  if (await exists(path)) {
    const current = (await readTextFile(path)).trim();
    if (current) return current;
  }
  await storeText(kind, seed);
  return seed;
}

export async function loadPromptDocuments(fallbacks: { soul?: string; agents?: string } = {}) {
  const [soulMarkdown, agentsMarkdown] = await Promise.all([
    ensurePromptDocument('soul', fallbacks.soul),
    ensurePromptDocument('agents', fallbacks.agents),
  ]);
  return { soulMarkdown, agentsMarkdown };
}

/** Stores the trimmed text plus a line break; successive writes of one document end with the latest. */
export async function writePromptDocument(kind: PromptDocumentKind, content: string): Promise<string> {
  const text = content.trim();
  if (!text) throw new Error(EMPTY_CONTENT);
  if (!isDesktopShell()) return text;
  await writeQueues[kind](() => storeText(kind, text));
  return text;
}

/** Applies a new text, keeping the replaced one as the newest of at most twenty backups. */
export async function updatePromptDocument(
  kind: PromptDocumentKind,
  content: string,
  options: { sourceTaskId?: string } = {},
): Promise<Settings> {
  const settings = getSettings();
  const field = kind === 'soul' ? 'soulMarkdown' : 'agentsMarkdown';
  if (!content.trim()) throw new Error(EMPTY_CONTENT);
  const current = await ensurePromptDocument(kind, settings[field]);
  const createdAt = new Date();
  const backup = {
    id: `${kind}-${createdAt.getTime()}`,
    kind,
    content: current,
    createdAt: createdAt.toISOString(),
    ...(options.sourceTaskId ? { sourceTaskId: options.sourceTaskId } : {}),
  };
  const written = await writePromptDocument(kind, content);
  const next: Settings = {
    ...settings,
    [field]: written,
    promptDocumentBackups: [backup, ...(settings.promptDocumentBackups ?? [])].slice(0, MAX_BACKUPS),
  };
  await saveSettings(next);
  return next;
}
