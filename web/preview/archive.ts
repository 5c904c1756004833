// ZIP archives of office documents, read with limits: at most 10,000 entries and 200 MiB inflated.
// Declared sizes are checked first; the inflater is then fed in small pieces and the bytes it actually
// produces are counted, so an archive that lies about its sizes is stopped near the limit.
import { Inflate, zipSync } from 'fflate';

export interface ArchiveLimits {
  entries: number;
  inflatedBytes: number;
}

export const ARCHIVE_LIMITS: ArchiveLimits = { entries: 10_000, inflatedBytes: 200 * 1024 * 1024 };

/** Entries by name; folder entries are left out. */
export type ArchiveEntries = Map<string, Uint8Array>;

const FEED_BYTES = 16 * 1024;
const END_OF_DIRECTORY = 0x06054b50;
const ZIP64_LOCATOR = 0x07064b50;
const DIRECTORY_ENTRY = 0x02014b50;
const LOCAL_HEADER = 0x04034b50;

class ArchiveError extends Error {}
const fail = (message: string): never => {
  throw new ArchiveError(message);
};

interface DirectoryEntry {
  name: string;
  method: number;
  compressedSize: number;
  size: number;
  localOffset: number;
}

function view(bytes: Uint8Array) {
  const data = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const inside = (at: number, length: number) => at >= 0 && at + length <= bytes.length;
  return {
    u16: (at: number) => (inside(at, 2) ? data.getUint16(at, true) : fail('Invalid ZIP archive: truncated')),
    u32: (at: number) => (inside(at, 4) ? data.getUint32(at, true) : fail('Invalid ZIP archive: truncated')),
    u64: (at: number) => (inside(at, 8) ? Number(data.getBigUint64(at, true)) : fail('Invalid ZIP archive: truncated')),
  };
}

function findEndOfDirectory(bytes: Uint8Array, u32: (at: number) => number): number {
  const lowest = Math.max(0, bytes.length - 22 - 65535);
  for (let at = bytes.length - 22; at >= lowest; at -= 1) if (u32(at) === END_OF_DIRECTORY) return at;
  return fail('Invalid ZIP archive: no central directory');
}

function readDirectory(bytes: Uint8Array, limits: ArchiveLimits): DirectoryEntry[] {
  const { u16, u32, u64 } = view(bytes);
  const end = findEndOfDirectory(bytes, u32);
  let count = u16(end + 10);
  let offset = u32(end + 16);
  if (end >= 20 && u32(end - 20) === ZIP64_LOCATOR) {
    const record = u64(end - 12);
    count = u64(record + 32);
    offset = u64(record + 48);
  }
  if (count > limits.entries) fail(`The archive has more than ${limits.entries} entries`);
  const decoder = new TextDecoder();
  const entries: DirectoryEntry[] = [];
  let declared = 0;
  for (let i = 0; i < count; i += 1) {
    if (u32(offset) !== DIRECTORY_ENTRY) fail('Invalid ZIP archive: damaged central directory');
    const nameLength = u16(offset + 28);
    const extraLength = u16(offset + 30);
    const entry: DirectoryEntry = {
      name: decoder.decode(bytes.subarray(offset + 46, offset + 46 + nameLength)),
      method: u16(offset + 10),
      compressedSize: u32(offset + 20),
      size: u32(offset + 24),
      localOffset: u32(offset + 42),
    };
    readZip64Sizes(u16, u64, offset + 46 + nameLength, extraLength, entry);
    declared += entry.size;
    if (declared > limits.inflatedBytes) fail(`The archive inflates to more than ${limits.inflatedBytes} bytes`);
    entries.push(entry);
    offset += 46 + nameLength + extraLength + u16(offset + 32);
  }
  return entries;
}

/** Sizes and offsets saturated at 0xFFFFFFFF are read from the ZIP64 extra field, in its fixed order. */
function readZip64Sizes(
  u16: (at: number) => number,
  u64: (at: number) => number,
  start: number,
  length: number,
  entry: DirectoryEntry,
) {
  for (let at = start; at + 4 <= start + length; at += 4 + u16(at + 2)) {
    if (u16(at) !== 0x0001) continue;
    let field = at + 4;
    for (const key of ['size', 'compressedSize', 'localOffset'] as const) {
      if (entry[key] !== 0xffffffff) continue;
      entry[key] = u64(field);
      field += 8;
    }
  }
}

function entryData(bytes: Uint8Array, entry: DirectoryEntry): Uint8Array {
  const { u16, u32 } = view(bytes);
  if (u32(entry.localOffset) !== LOCAL_HEADER) fail(`Invalid ZIP archive: damaged entry ${entry.name}`);
  const start = entry.localOffset + 30 + u16(entry.localOffset + 26) + u16(entry.localOffset + 28);
  if (start + entry.compressedSize > bytes.length) fail(`Invalid ZIP archive: truncated entry ${entry.name}`);
  return bytes.subarray(start, start + entry.compressedSize);
}

/** Inflates one entry, adding what it produces to `budget.used`; past the budget it stops. */
function inflateEntry(data: Uint8Array, budget: { used: number; limit: number }): Uint8Array {
  const chunks: Uint8Array[] = [];
  const inflater = new Inflate((chunk) => {
    budget.used += chunk.length;
    if (budget.used > budget.limit) fail(`The archive inflates to more than ${budget.limit} bytes`);
    chunks.push(chunk);
  });
  for (let at = 0; at < data.length; at += FEED_BYTES) {
    inflater.push(data.subarray(at, at + FEED_BYTES), at + FEED_BYTES >= data.length);
  }
  if (data.length === 0) inflater.push(new Uint8Array(0), true);
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

/** Every file entry of a ZIP archive; throws an Error with a readable message when it cannot or must not. */
export function readArchive(bytes: Uint8Array, limits: ArchiveLimits = ARCHIVE_LIMITS): ArchiveEntries {
  const entries = readDirectory(bytes, limits);
  const budget = { used: 0, limit: limits.inflatedBytes };
  const files: ArchiveEntries = new Map();
  for (const entry of entries) {
    if (entry.name.endsWith('/')) continue;
    const data = entryData(bytes, entry);
    if (entry.method === 0) {
      budget.used += data.length;
      if (budget.used > budget.limit) fail(`The archive inflates to more than ${budget.limit} bytes`);
      files.set(entry.name, data);
    } else if (entry.method === 8) {
      files.set(entry.name, inflateEntry(data, budget));
    } else {
      fail(`Unsupported compression method ${entry.method} in ${entry.name}`);
    }
  }
  return files;
}

/** The same entries written into a new archive, compressed with deflate at level 6. */
export function repackArchive(entries: ArchiveEntries): Uint8Array {
  return zipSync(Object.fromEntries(entries), { level: 6 });
}

/** The text of an entry read as UTF-8, or undefined when the archive lacks it. */
export function entryText(entries: ArchiveEntries, name: string): string | undefined {
  const data = entries.get(name);
  return data && new TextDecoder().decode(data);
}
