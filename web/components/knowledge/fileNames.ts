// Names of stored knowledge files: the chooser's name cleaned of what file systems and shells trip over,
// prefixed with the time of storing, and kept within Linux's 255-byte limit for one path component.

/** The most bytes (UTF-8) a stored file name may have: one path component on Linux. */
export const STORED_NAME_MAX_BYTES = 255;

// eslint-disable-next-line no-control-regex -- control characters are what this replaces
const UNSAFE_CHARACTERS = /[\u0000-\u001f\u007f:*?"<>|]/g;

/**
 * The name cleaned for storing: NFC, trimmed, slashes and backslashes, control characters and
 * :*?"<>| replaced by "_", white space runs made one space, runs of full stops made one, leading full
 * stops removed, trimmed again; "untitled" when nothing is left. No length limit here: see `storedFileName`.
 */
export function cleanFileName(name: string): string {
  const cleaned = name
    .normalize('NFC')
    .trim()
    .replace(/[/\\]/g, '_')
    .replace(UNSAFE_CHARACTERS, '_')
    .replace(/\s+/g, ' ')
    .replace(/\.{2,}/g, '.')
    .replace(/^\.+/, '')
    .trim();
  return cleaned || 'untitled';
}

const encoder = new TextEncoder();
const byteLength = (text: string) => encoder.encode(text).length;

/** The longest start of `text` within `maxBytes` UTF-8 bytes, cut between code points. */
function cutToBytes(text: string, maxBytes: number): string {
  let kept = '';
  let used = 0;
  for (const codePoint of text) {
    const size = byteLength(codePoint);
    if (used + size > maxBytes) break;
    kept += codePoint;
    used += size;
  }
  return kept;
}

/** `name` within `maxBytes`: the part before the extension is shortened first, so the extension stays. */
function fitName(name: string, maxBytes: number): string {
  if (byteLength(name) <= maxBytes) return name;
  const dot = name.lastIndexOf('.');
  const extension = dot > 0 ? name.slice(dot) : '';
  const extensionBytes = byteLength(extension);
  if (extension && extensionBytes < maxBytes)
    return cutToBytes(name.slice(0, dot), maxBytes - extensionBytes) + extension;
  return cutToBytes(name, maxBytes);
}

/** The stored file name: the time in milliseconds, "_" and the cleaned name, at most 255 bytes in all. */
export function storedFileName(name: string, nowMs: number): string {
  const prefix = `${nowMs}_`;
  return prefix + fitName(cleanFileName(name), STORED_NAME_MAX_BYTES - byteLength(prefix));
}

/** Whether `name` can only mean a file directly inside the knowledge folder: one plain path component. */
export function isStoredFileName(name: string): boolean {
  return name !== '' && name !== '.' && name !== '..' && !name.includes('/') && !name.includes('\0');
}
