// The local API server's /files calls: opening with the system, a file's size and text, folder
// listings and the skills folders. Besides opening, failures read as "unknown": no size, no text, no
// entries.
import { readEnvelope, type ApiEnvelope } from './envelope';
import { apiUrl, isAbortError, jsonPost } from './localApi';

export interface FolderEntry {
  name: string;
  path: string;
  isDirectory: boolean;
  children?: FolderEntry[];
}

/** The reply body of a call, or null for an error status, an unreadable body or a failed request. */
async function postFiles<T>(path: string, body: unknown, signal?: AbortSignal): Promise<T | null> {
  try {
    const reply = await fetch(apiUrl(path), { ...jsonPost(body), signal });
    const parsed = (await reply.json().catch(() => null)) as T | null;
    return reply.ok ? parsed : null;
  } catch (error) {
    if (!isAbortError(error)) console.error(`Failed to call ${path}:`, error);
    return null;
  }
}

/** Opens a file or folder with the system; a reply whose `success` is not true fails with its `error` or "Failed to open path". */
export async function openPath(path: string): Promise<void> {
  const response = await fetch(apiUrl('/files/open'), jsonPost({ path, expandHome: true }));
  await readEnvelope(response, 'Failed to open path');
}

/** Opens a file or folder with the system; a failure is logged after `failureLabel` and answered as its message (null on success). */
export async function openWithSystem(path: string, failureLabel = 'Failed to open path:'): Promise<string | null> {
  try {
    await openPath(path);
    return null;
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    console.error(failureLabel, message);
    return message;
  }
}

/** The size of a file in bytes; undefined when it does not exist or the call fails. */
export async function fileSize(path: string, signal?: AbortSignal): Promise<number | undefined> {
  const body = await postFiles<{ exists?: boolean; size?: unknown }>('/files/stat', { path }, signal);
  return body?.exists && typeof body.size === 'number' ? body.size : undefined;
}

/** The text of a file; undefined when the call fails. */
export async function readFileText(path: string, signal?: AbortSignal): Promise<string | undefined> {
  const body = await postFiles<{ success?: boolean; content?: unknown }>('/files/read', { path }, signal);
  return body?.success !== false && typeof body?.content === 'string' ? body.content : undefined;
}

function folderEntries(value: unknown): FolderEntry[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => {
    const e = item as Partial<FolderEntry> | null;
    if (typeof e?.name !== 'string' || typeof e.path !== 'string') return [];
    const isDirectory = e.isDirectory === true;
    return [
      { name: e.name, path: e.path, isDirectory, ...(isDirectory ? { children: folderEntries(e.children) } : {}) },
    ];
  });
}

/** A folder's entries three levels deep; an error status or a reply without a list gives none. */
export async function readFolder(path: string): Promise<FolderEntry[]> {
  const body = await postFiles<{ files?: unknown; error?: unknown }>('/files/readdir', { path, maxDepth: 3 });
  if (body?.error) console.error('Folder listing incomplete:', body.error);
  return folderEntries(body?.files);
}

/** The skills folders that exist. */
export async function skillsFolders(): Promise<string[]> {
  try {
    const reply = await fetch(apiUrl('/files/skills-dir'));
    const body = (await reply.json().catch(() => null)) as { directories?: unknown } | null;
    return reply.ok && Array.isArray(body?.directories)
      ? body.directories.filter((d): d is string => typeof d === 'string')
      : [];
  } catch (error) {
    console.error('Failed to read the skills folders:', error);
    return [];
  }
}

/** Opens a file in the user's editor; gives the editor's name, or fails with the reply's `error`. */
export async function openInEditor(path: string): Promise<string | undefined> {
  const response = await fetch(apiUrl('/files/open-in-editor'), jsonPost({ path }));
  const reply = await readEnvelope<ApiEnvelope & { editor?: unknown }>(response, 'Failed to open in editor');
  return typeof reply.editor === 'string' ? reply.editor : undefined;
}
