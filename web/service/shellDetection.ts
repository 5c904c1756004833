// Whether the page runs inside the desktop shell: its bridge object is present, or the page was loaded
// through the shell's own URL scheme.

export const SHELL_SCHEME = 'vorendale:';

export function isInsideShell(): boolean {
  if (typeof window === 'undefined') return false;
  const bridge = (window as { __VORENDALE_IPC__?: unknown }).__VORENDALE_IPC__;
  return bridge !== undefined || window.location?.protocol === SHELL_SCHEME;
}
