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
