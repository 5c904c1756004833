// The bodies of the three agent requests and the reading of an execution reply with one re-send.
import { getDataDir, getPathSeparator } from '../settings/paths';
import { loadPromptDocuments } from '../settings/promptDocuments';
import { getSettings } from '../settings/store';
import { apiUrl, jsonPost } from '../service/localApi';
import { getCurrentAppName } from '../settings/settingsTexts';
import type { ConversationEntry } from './conversationHistory';
import type { Attachment } from './events';
import { sleep } from './http';
import { processStream, type StreamContext, type StreamOutcome } from './processStream';
import { fetchReply } from './replyReader';
import {
  getGenImageConfig,
  getMcpConfig,
  getModelConfig,
  getSandboxConfig,
  getSkillsConfig,
  resolveGenTextConfig,
  type GenModelConfig,
} from './runConfig';

export interface RunTarget {
  taskId: string;
  workDir: string;
}

export async function sessionFolderOf(sessionId: string): Promise<string> {
  const sep = await getPathSeparator();
  return `${await getDataDir()}${sep}sessions${sep}${sessionId}`;
}

/** The run's working folder: the session folder, else the settings' work folder (follow-ups), else the data folder. */
export async function workDirOf(sessionFolder: string | null, followUp = false): Promise<string> {
  if (sessionFolder) return sessionFolder;
  if (followUp && getSettings().workDir) return getSettings().workDir;
  return getDataDir();
}

async function commonFields(prompt: string) {
  const s = getSettings();
  const { soulMarkdown, agentsMarkdown } = await loadPromptDocuments({
    soul: s.soulMarkdown,
    agents: s.agentsMarkdown,
  });
  return { prompt, appName: getCurrentAppName(), soulMarkdown, agentsMarkdown };
}

export function imagesOf(attachments: Attachment[] = []) {
  return attachments
    .filter((a) => a.type === 'image' && a.data)
    .map((a) => ({ data: a.data, mimeType: a.mimeType || 'image/png' }));
}

export function documentsOf(attachments: Attachment[] = []) {
  return attachments
    .filter((a) => a.type === 'file' && (a.path || a.data))
    .map((a) => ({
      name: a.name,
      path: a.path ?? '',
      data: a.data,
      mimeType: a.mimeType || 'application/octet-stream',
    }));
}

export async function planBody(prompt: string, genTextConfig: GenModelConfig | undefined) {
  return {
    ...(await commonFields(prompt)),
    modelConfig: getModelConfig(),
    genTextConfig,
    genImageConfig: getGenImageConfig(),
  };
}

export interface RunBodyOptions {
  conversation?: ConversationEntry[];
  attachments?: Attachment[];
  /** Direct runs send both lists even when empty; follow-ups leave empty ones out. */
  alwaysSendAttachments?: boolean;
  genTextConfig?: GenModelConfig;
  planId?: string;
}

export async function runBody(prompt: string, target: RunTarget, options: RunBodyOptions = {}) {
  const images = imagesOf(options.attachments);
  const documents = documentsOf(options.attachments);
  const keep = <T>(list: T[]) => (options.alwaysSendAttachments || list.length > 0 ? list : undefined);
  return {
    planId: options.planId,
    ...(await commonFields(prompt)),
    conversation: options.conversation,
    workDir: target.workDir,
    taskId: target.taskId,
    modelConfig: getModelConfig(),
    sandboxConfig: getSandboxConfig(),
    images: options.planId ? undefined : keep(images),
    documents: options.planId ? undefined : keep(documents),
    skillsConfig: getSkillsConfig(),
    mcpConfig: getMcpConfig(),
    genTextConfig: options.genTextConfig ?? resolveGenTextConfig(),
    genImageConfig: getGenImageConfig(),
  };
}

/**
 * Sends a request and reads its reply; a retryable error event gets at most `maxRetries` re-sends,
 * each a fresh request from `makeRequest`. A reply with an error status raises "HTTP <status>".
 */
export async function consumeStreamWithRetry(
  ctx: Omit<StreamContext, 'retry'>,
  makeRequest: () => Promise<Response>,
  maxRetries = 1,
): Promise<StreamOutcome> {
  for (let attempt = 0; ; attempt++) {
    const response = await makeRequest();
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const outcome = await processStream(response, { ...ctx, retry: { attempt, maxRetries } });
    if (outcome.kind !== 'retry') return outcome;
    await sleep(outcome.delayMs ?? 300);
  }
}

/**
 * The request of a reply read as an event stream, under the run's abort handle. Never kept in the
 * HTTP cache: the window's web view otherwise collects the whole reply for its cache as it arrives, in
 * a buffer it grows one received piece at a time, and a long fast reply (tens of thousands of
 * events) then cost its network process minutes of CPU.
 */
export const streamRequest = (body: unknown, signal: AbortSignal): RequestInit => ({
  ...jsonPost(body),
  signal,
  cache: 'no-store',
});

/** A POST of `body` to `path`, its reply read as an event stream. */
export const postAgent = (path: string, body: unknown, signal: AbortSignal) =>
  fetchReply(apiUrl(path), streamRequest(body, signal));
