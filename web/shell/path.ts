// Folders and path joining.
import { invoke } from './ipc';

/** The platform's path separator (the shell runs on Linux). */
export const sep = (): string => '/';

export const homeDir = () => invoke<string>('path:resolve_directory', { directory: 'home' });
/** The per-app data folder (~/.local/share/com.pellucast.vorendale). */
export const appDataDir = () => invoke<string>('path:resolve_directory', { directory: 'appData' });
export const downloadDir = () => invoke<string>('path:resolve_directory', { directory: 'download' });

/** Joins the parts with "/" and resolves "." and ".." (no file-system access). */
export const join = (...paths: string[]) => invoke<string>('path:join', { paths });

/** The lower-cased text after the last "." of a path's last component; empty when that has no dot. */
export function lowerExtension(path: string): string {
  const name = path.slice(path.lastIndexOf('/') + 1);
  const dot = name.lastIndexOf('.');
  return dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
}

/** The folder that holds `path` ("/" for a file at the root); empty for a bare name. */
export function parentFolder(path: string): string {
  const slash = path.lastIndexOf('/');
  return slash > 0 ? path.slice(0, slash) : slash === 0 ? '/' : '';
}
