// Paths of the data folder as the interface computes them. Outside the desktop shell the fallbacks apply.
import { isDesktopShell } from '../shell/ipc';
import { homeDir } from '../shell/path';

let dataDir: string | null = null;

/** The platform's path separator: this desktop program runs on Linux only. */
export async function getPathSeparator(): Promise<string> {
  return '/';
}

function withoutTrailingSeparator(path: string): string {
  return path.endsWith('/') || path.endsWith('\\') ? path.slice(0, -1) : path;
}

async function home(): Promise<string | null> {
  if (!isDesktopShell()) return null;
  return withoutTrailingSeparator(await homeDir());
}

export async function getDataDir(): Promise<string> {
  if (dataDir === null) {
    const sep = await getPathSeparator();
    try {
      const h = await home();
      if (h === null) throw new Error('no desktop shell');
      dataDir = h + sep + '.vorendale';
    } catch (error) {
      console.warn('[Paths] Failed to get home dir:', error);
      dataDir = '~/.vorendale';
    }
  }
  return dataDir;
}

const inDataDir = (name: string) => async () => (await getDataDir()) + (await getPathSeparator()) + name;
export const getMcpConfigPath = inDataDir('mcp.json');
export const getSessionsDir = inDataDir('sessions');
export const getSkillsDir = inDataDir('skills');

export async function getAppLogPath(): Promise<string> {
  const sep = await getPathSeparator();
  const tail = ['.vorendale', 'logs', 'app.log'].join(sep);
  try {
    const h = await home();
    if (h !== null) return h + sep + tail;
  } catch {
    // fall through to the home-relative form
  }
  return '~' + sep + tail;
}

/** A path under the home folder shown with "~" in its place; unchanged outside the shell. */
export async function toHomeRelativePath(path: string): Promise<string> {
  try {
    const h = await home();
    if (h && path.startsWith(h)) return '~' + path.slice(h.length);
  } catch {
    // keep the path as it is
  }
  return path;
}

/** The last segment after "/" or "\"; the whole path when that segment is empty. */
export function baseNameOf(path: string): string {
  if (!path) return '';
  const segment = path.split(/[/\\]/).pop() ?? '';
  return segment || path;
}

/** Forgets the computed folders (tests). */
export function resetPathCache(): void {
  dataDir = null;
}
