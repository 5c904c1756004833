// The one place where the data layer, the settings and the frame reach the desktop shell: the typed
// client of `web/shell/`. Outside the shell (a plain browser) `isDesktopShell` is false and the callers
// take their browser paths.
import { invoke } from '../shell/ipc';
import { mkdir as makeDirectory } from '../shell/fs';

export { invoke, isDesktopShell } from '../shell/ipc';

// SQL store.
export { sqlClose, sqlExecute, sqlLoad, sqlSelect, type ExecuteResult, type SqlValue } from '../shell/sql';

// Files and folders.
export type { FileInfo as FileMetadata } from '../shell/fs';
export { exists, readTextFile, stat, writeTextFile } from '../shell/fs';
export { homeDir } from '../shell/path';
export const mkdir = (path: string, recursive = true) => makeDirectory(path, { recursive });

// Window and opener.
export const setAlwaysOnTop = (alwaysOnTop: boolean) => invoke<void>('set_always_on_top', { alwaysOnTop });
export { openUrl } from '../shell/opener';
