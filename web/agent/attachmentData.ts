// Reads stored attachments back for display. The conversation shows at once with placeholders; the
// files are then read in the background, two messages and three files at a time, and each message
// gets its records when all of them are read.
import { isDesktopShell } from '../shell/ipc';
import { bytesToBinary } from '../shell/base64';
import { readFile } from '../shell/fs';
import { lowerExtension } from '../shell/path';
import type { AgentMessage, Attachment } from './events';
import { pageTurn } from './frames';

const SMALL_FILE_BYTES = 100 * 1024;
const PIECE_BYTES = 64 * 1024;
const MESSAGES_AT_ONCE = 2;
const READS_AT_ONCE = 3;

const MIME_BY_EXTENSION: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
  pdf: 'application/pdf',
  txt: 'text/plain',
  json: 'application/json',
};

/** Where stored files are read from: the desktop shell's file access and the page's own readers. */
export interface AttachmentSource {
  inShell(): boolean;
  readBytes(path: string): Promise<Uint8Array>;
  /** The browser's data-URL reader. */
  readAsDataUrl(blob: Blob): Promise<string>;
  /** Gives the page a turn between the pieces of a large file. */
  pause(): Promise<void>;
}

/** The browser's data-URL reader over a blob. */
export function readBlobAsDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(blob);
  });
}

export const pageAttachmentSource: AttachmentSource = {
  inShell: isDesktopShell,
  readBytes: readFile,
  readAsDataUrl: readBlobAsDataUrl,
  pause: pageTurn,
};

/** The record's MIME type, else the one of its path's extension. */
export function mimeTypeOf(record: Pick<Attachment, 'mimeType' | 'path' | 'name'>): string {
  if (record.mimeType) return record.mimeType;
  return MIME_BY_EXTENSION[lowerExtension(record.path || record.name)] ?? 'application/octet-stream';
}

async function toDataUrl(bytes: Uint8Array, mimeType: string, source: AttachmentSource): Promise<string> {
  if (bytes.length < SMALL_FILE_BYTES)
    return source.readAsDataUrl(new Blob([new Uint8Array(bytes)], { type: mimeType }));
  let binary = '';
  for (let i = 0; i < bytes.length; i += PIECE_BYTES) {
    binary += bytesToBinary(bytes.subarray(i, i + PIECE_BYTES));
    await source.pause();
  }
  return `data:${mimeType};base64,${btoa(binary)}`;
}

async function dataOf(record: Attachment, source: AttachmentSource): Promise<string> {
  const path = record.path ?? '';
  if (!path) return record.data;
  if (path.startsWith('data:') || !source.inShell()) return path;
  try {
    return await toDataUrl(await source.readBytes(path), mimeTypeOf(record), source);
  } catch (error) {
    console.error('[Attachments] Failed to load attachment:', error);
    return path;
  }
}

/** Runs `work` over `items` with at most `limit` at once, starting no more once `keepGoing` fails. */
async function forEachLimited<T>(
  items: T[],
  limit: number,
  keepGoing: () => boolean,
  work: (item: T, index: number) => Promise<void>,
): Promise<void> {
  let next = 0;
  const worker = async () => {
    while (next < items.length && keepGoing()) {
      const index = next++;
      await work(items[index], index);
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
}

export interface LoadOptions {
  source?: AttachmentSource;
  /** False once the reading should stop (another task is on screen). */
  keepGoing?: () => boolean;
}

/** The records with `data` filled from their files, at most 3 reads at once. */
export async function loadAttachmentData(
  records: Attachment[],
  { source = pageAttachmentSource, keepGoing = () => true }: LoadOptions = {},
): Promise<Attachment[]> {
  const loaded = [...records];
  await forEachLimited(records, READS_AT_ONCE, keepGoing, async (record, index) => {
    const { isLoading: _placeholder, ...rest } = record;
    loaded[index] = { ...rest, data: await dataOf(record, source) };
  });
  return loaded;
}

const needsLoading = (m: AgentMessage) => m.type === 'user' && Boolean(m.attachments?.length && m.attachments[0].path);

/** The conversation as first shown: records that refer to files as loading placeholders. */
export function withLoadingPlaceholders(messages: AgentMessage[]): AgentMessage[] {
  return messages.map((m) =>
    needsLoading(m) ? { ...m, attachments: m.attachments!.map((a) => ({ ...a, data: '', isLoading: true })) } : m,
  );
}

/** Gives read records to the first user message still loading the same number of records with the same first id. */
export function fillLoadedAttachments(messages: AgentMessage[], loaded: Attachment[]): AgentMessage[] {
  const index = messages.findIndex(
    (m) =>
      m.type === 'user' &&
      m.attachments?.some((a) => a.isLoading) &&
      m.attachments.length === loaded.length &&
      m.attachments[0]?.id === loaded[0]?.id,
  );
  return index < 0 ? messages : messages.map((m, i) => (i === index ? { ...m, attachments: loaded } : m));
}

/**
 * A conversation read again from storage (a restored run, every second) keeps the records already
 * read, or still being read, for the user messages it shows at the same place.
 */
export function keepShownAttachments(
  shown: readonly (AgentMessage | undefined)[],
  next: AgentMessage[],
): AgentMessage[] {
  return next.map((m, i) => {
    const before = shown[i]?.attachments;
    const same =
      m.type === 'user' &&
      shown[i]?.type === 'user' &&
      m.attachments?.length &&
      before?.length === m.attachments.length &&
      before[0].id === m.attachments[0].id;
    return same ? { ...m, attachments: before } : m;
  });
}

export interface StoredAttachmentLoad extends LoadOptions {
  /** The conversation as shown, with its placeholders. */
  messages: AgentMessage[];
  /** Puts one message's read records on screen. */
  show(loaded: Attachment[]): void;
}

/** Reads the placeholders' files in work started by a zero-delay timer, two messages at a time. */
export function loadStoredAttachments({
  messages,
  show,
  source,
  keepGoing = () => true,
}: StoredAttachmentLoad): Promise<void> {
  const lists = messages.filter((m) => m.attachments?.some((a) => a.isLoading)).map((m) => m.attachments!);
  return new Promise((resolve) => {
    setTimeout(() => {
      void forEachLimited(lists, MESSAGES_AT_ONCE, keepGoing, async (records) => {
        const loaded = await loadAttachmentData(records, { source, keepGoing });
        if (keepGoing()) show(loaded);
      }).then(resolve);
    }, 0);
  });
}
