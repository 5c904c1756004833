// Reading an artifact's file: remote addresses with the web view's fetch, local files whole through the
// shell's file access after a size check, so that nothing above the preview limit enters the page.
import { readFile, stat } from '../shell/fs';
import { PREVIEW_SIZE_LIMIT } from './fileSize';

// Object addresses made by this page, read back without a fetch: the page's policy lets blob: addresses
// be shown (images, media, frames) but not fetched.
const ownObjects = new Map<string, Blob>();

export type SourceBytes = { bytes: Uint8Array } | { tooLarge: number };

const REMOTE_PREFIXES = ['http://', 'https://', '//', 'blob:', 'data:'];

export const isRemoteSource = (path: string) => REMOTE_PREFIXES.some((prefix) => path.startsWith(prefix));

/** A remote path as fetched: "//" is completed to "https:". */
export const remoteAddress = (path: string) => (path.startsWith('//') ? `https:${path}` : path);

/**
 * The bytes of a source, or the size of a local file above the limit. A remote reply that is not OK fails
 * with "Failed to fetch <word>: <status> <status text>"; a local failure with the file access's message.
 */
export async function loadSourceBytes(
  path: string,
  fetchWord: string,
  { checkSize = true } = {},
): Promise<SourceBytes> {
  const own = ownObjects.get(path);
  if (own) return { bytes: new Uint8Array(await own.arrayBuffer()) };
  if (isRemoteSource(path)) {
    const reply = await fetch(remoteAddress(path));
    if (!reply.ok) throw new Error(`Failed to fetch ${fetchWord}: ${reply.status} ${reply.statusText}`);
    return { bytes: new Uint8Array(await reply.arrayBuffer()) };
  }
  if (checkSize) {
    const { size } = await stat(path);
    if (size > PREVIEW_SIZE_LIMIT) return { tooLarge: size };
  }
  return { bytes: await readFile(path) };
}

/** An object address for the bytes, released by the returned function. */
export function objectAddress(bytes: Uint8Array, type: string): { url: string; release: () => void } {
  const blob = new Blob([bytes as BlobPart], { type });
  const url = URL.createObjectURL(blob);
  ownObjects.set(url, blob);
  return {
    url,
    release: () => {
      ownObjects.delete(url);
      URL.revokeObjectURL(url);
    },
  };
}
