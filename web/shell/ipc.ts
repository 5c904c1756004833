// The shell's IPC bridge as the page sees it. Every command name of the shell lives in this folder:
// the rest of the interface calls the typed functions of `web/shell/`, never `invoke` with a name.

export interface IpcBridge {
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

/** True inside the desktop shell (its bridge object is present). */
export function isDesktopShell(): boolean {
  return bridge() !== undefined;
}

/**
 * Runs one shell command. A refusal or failure rejects with the shell's error text (a string), as
 * the bridge delivers it.
 */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const ipc = bridge();
  if (!ipc) throw new Error(`The desktop shell is not available for ${cmd}`);
  return (await ipc.invoke(cmd, args)) as T;
}
