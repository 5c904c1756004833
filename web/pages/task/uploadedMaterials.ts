// The files the user attached to the task's messages, as the right pane lists them, and the text of
// such a file read when it is opened.
import type { AgentMessage } from '../../agent/events';
import { readTextFile } from '../../shell/fs';
import { lowerExtension, parentFolder } from '../../shell/path';
import { appFetch } from '../../service/appFetch';
import { kindFromTable, type Artifact } from './artifacts';

const ATTACHMENT_KINDS: Record<string, string[]> = {
  image: ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp', 'ico'],
  pdf: ['pdf'],
  document: ['doc', 'docx'],
  spreadsheet: ['xls', 'xlsx'],
  presentation: ['ppt', 'pptx'],
  markdown: ['md', 'markdown'],
  csv: ['csv'],
  json: ['json'],
};

/** The kind of an attachment by the extension of its path or name (without query or fragment). */
export function attachmentKindOf(pathOrName: string): string {
  return kindFromTable(lowerExtension(pathOrName.split(/[?#]/)[0]), ATTACHMENT_KINDS, 'text');
}

const isUrl = (data: string) => /^(data:|https?:|blob:)/.test(data);
const key = (text: string) => text.replace(/\\/g, '/').toLowerCase();

/** The attached files, each once (by path, else name, else id); an attachment without a path is left out. */
export function uploadedMaterials(messages: AgentMessage[]): Artifact[] {
  const seen = new Set<string>();
  const entries: Artifact[] = [];
  for (const m of messages) {
    if (m.type !== 'user') continue;
    for (const a of m.attachments ?? []) {
      const path = a.path || (a.data && !isUrl(a.data) ? a.data : '');
      if (!path) continue;
      const k = key(path || a.name || a.id);
      if (seen.has(k)) continue;
      seen.add(k);
      const image = a.type === 'image';
      const content = image && a.data && a.data !== path ? a.data : undefined;
      entries.push({
        id: a.id,
        name: a.name,
        type: image ? 'image' : attachmentKindOf(a.path || a.name),
        path,
        ...(content ? { content } : {}),
      });
    }
  }
  return entries;
}

/** The one folder that holds every entry, or null when they lie in different folders. */
export function sharedParentFolder(entries: Artifact[]): string | null {
  const folders = new Set(entries.flatMap((e) => (e.path ? [parentFolder(e.path.replace(/\\/g, '/'))] : [])));
  const [only] = folders;
  return folders.size === 1 && only ? only : null;
}

const TEXT_KINDS = ['html', 'jsx', 'css', 'json', 'text', 'code', 'markdown', 'csv'];

async function fetchText(address: string): Promise<string> {
  const reply = await appFetch(address.startsWith('//') ? `https:${address}` : address);
  if (!reply.ok) throw new Error(`Failed to fetch artifact content: ${reply.status} ${reply.statusText}`);
  return reply.text();
}

/** The entry with its text when it is a text kind without content; on failure the entry as it was. */
export async function withUploadedText(entry: Artifact): Promise<Artifact> {
  const path = entry.path;
  if (entry.content || !path || !TEXT_KINDS.includes(entry.type)) return entry;
  try {
    const remote = /^(https?:\/\/|\/\/)/.test(path);
    return { ...entry, content: remote ? await fetchText(path) : await readTextFile(path) };
  } catch (error) {
    console.error('[reviewable-files] Failed to hydrate artifact preview content:', error);
    return entry;
  }
}
