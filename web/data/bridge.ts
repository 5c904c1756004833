// The one place where the data layer, the settings and the frame reach the desktop shell. Every call goes
// through the shell's IPC bridge; outside the shell (a plain browser) `isDesktopShell` is false and the
// callers take their browser paths. When the typed bridge client lands these forward to it.

interface IpcBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __VORENDALE_IPC__?: IpcBridge;
  }
}

function bridge(): IpcBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__VORENDALE_IPC__;
}

/** Desktop mode: the page runs inside the shell, whose bridge object is present. */
export function isDesktopShell(): boolean {
  return bridge() !== undefined;
}

export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const ipc = bridge();
  if (!ipc) throw new Error(`The desktop shell is not available for ${cmd}`);
  return (await ipc.invoke(cmd, args)) as T;
}

// SQL store.
export type SqlValue = string | number | boolean | null;
export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

export const sqlLoad = (db: string) => invoke<string>('sql:load', { db });
export const sqlExecute = (db: string, query: string, values: SqlValue[]) =>
  invoke<ExecuteResult>('sql:execute', { db, query, values });
export const sqlSelect = <Row>(db: string, query: string, values: SqlValue[]) =>
  invoke<Row[]>('sql:select', { db, query, values });
export const sqlClose = (db: string) => invoke<boolean>('sql:close', { db });

// Files and folders.
export interface FileMetadata {
  isDirectory: boolean;
  isFile: boolean;
  size: number;
}
export const homeDir = () => invoke<string>('path:resolve_directory', { directory: 'home' });
export const exists = (path: string) => invoke<boolean>('fs:exists', { path });
export const mkdir = (path: string, recursive = true) => invoke<void>('fs:mkdir', { path, recursive });
export const readTextFile = (path: string) => invoke<string>('fs:read_text_file', { path });
export const writeTextFile = (path: string, contents: string) => invoke<void>('fs:write_text_file', { path, contents });
export const stat = (path: string) => invoke<FileMetadata>('fs:stat', { path });

// Window and opener.
export const setAlwaysOnTop = (alwaysOnTop: boolean) => invoke<void>('set_always_on_top', { alwaysOnTop });
export const openUrl = (url: string) => invoke<void>('opener:open_url', { url });
