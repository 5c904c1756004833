// File access. Paths must be absolute and inside the file scope (the home folder, the temporary
// folder); anything else is refused before it is touched.
import { base64ToBytes, bytesToBase64 } from './base64';
import { invoke } from './ipc';

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  /** Milliseconds since the epoch. */
  mtime: number;
  atime: number;
  readonly: boolean;
  mode: number;
}

export interface WriteOptions {
  /** Add to the end of the file instead of replacing it. */
  append?: boolean;
}

export const exists = (path: string) => invoke<boolean>('fs:exists', { path });

export const mkdir = (path: string, options: { recursive?: boolean } = {}) =>
  invoke<boolean>('fs:mkdir', { path, recursive: options.recursive ?? false });

export async function readFile(path: string): Promise<Uint8Array> {
  return base64ToBytes(await invoke<string>('fs:read_file', { path }));
}

export const writeFile = (path: string, contents: Uint8Array, options: WriteOptions = {}) =>
  invoke<boolean>('fs:write_file', { path, contents: bytesToBase64(contents), append: options.append ?? false });

export const readTextFile = (path: string) => invoke<string>('fs:read_text_file', { path });

export const writeTextFile = (path: string, contents: string, options: WriteOptions = {}) =>
  invoke<boolean>('fs:write_text_file', { path, contents, append: options.append ?? false });

export const remove = (path: string, options: { recursive?: boolean } = {}) =>
  invoke<boolean>('fs:remove', { path, recursive: options.recursive ?? false });

export const stat = (path: string) => invoke<FileInfo>('fs:stat', { path });

export interface DirEntry {
  name: string;
  /** Describe the entry itself: a symbolic link is neither a folder nor a file, and is never followed. */
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

/** The entries of one folder, sorted by name. */
export const readDir = (path: string) => invoke<DirEntry[]>('fs:read_dir', { path });
