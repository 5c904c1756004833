// Downloads a release package into the Downloads folder through the shell's HTTP client: the whole
// body is collected in memory and written in one piece, so a partly received package is never
// written. Outside the shell the package address simply opens in the browser.
import type { DownloadProgress } from './versions';
import type { Release } from './releaseCheck';

export const DOWNLOAD_TIMEOUT_MS = 120000;
export const MISSING_URL = 'Update metadata missing package_download_url';
export const INVALID_URL = 'Update metadata has invalid package_download_url';
export const INVALID_NAME = 'Update metadata has invalid package_name';
const MODULE = 'AboutSettingsUpdate';

export interface DownloadDeps {
  inShell: boolean;
  appName: string;
  currentVersion: string;
  /** "Download failed, please try again" in the page's language. */
  failedText: string;
  openInBrowser: (url: string) => void;
  downloadDir: () => Promise<string>;
  join: (...parts: string[]) => Promise<string>;
  exists: (path: string) => Promise<boolean>;
  mkdir: (path: string) => Promise<void>;
  writeFile: (path: string, bytes: Uint8Array) => Promise<void>;
  /** Asks whether an existing package is downloaded again. */
  confirmAgain: () => Promise<boolean>;
  fetch: (url: string, init: RequestInit) => Promise<Response>;
  openFolder: (path: string) => Promise<void>;
  log: (
    level: 'info' | 'error',
    record: { module: string; event: string; message: string; data: unknown; error?: unknown },
  ) => void;
  onProgress: (progress: DownloadProgress) => void;
  timeoutMs?: number;
}

export type DownloadOutcome = { kind: 'opened-in-browser' } | { kind: 'saved'; folder: string; path: string };

function packageUrl(release: Release): string {
  const text = (release.package_download_url ?? '').trim();
  if (!text) throw new Error(MISSING_URL);
  try {
    return new URL(text).href;
  } catch {
    throw new Error(INVALID_URL);
  }
}

/** The package's file name: one plain name, never a path, so the file lands in the download folder. */
export function checkPackageName(name: unknown): string {
  const separatorOrControl = (c: string) => c === '/' || c === '\\' || c.charCodeAt(0) < 0x20 || c === '\x7f';
  if (typeof name !== 'string' || name === '' || name === '.' || name === '..' || [...name].some(separatorOrControl))
    throw new Error(INVALID_NAME);
  return name;
}

/** The total from `content-length` when it is a number above 0, else the announced size. */
function totalBytes(response: Response, fallback: number | null): number | null {
  const length = Number(response.headers.get('content-length'));
  return Number.isFinite(length) && length > 0 ? length : fallback;
}

export const announcedBytes = (release: Release) =>
  typeof release.package_size === 'number' && release.package_size > 0 ? release.package_size * 1024 : null;

/** Rejects with the failure text when the deadline passes first. */
function beforeDeadline<T>(work: Promise<T>, signal: AbortSignal, failedText: string): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timedOut = () => reject(new Error(failedText));
    if (signal.aborted) return timedOut();
    signal.addEventListener('abort', timedOut, { once: true });
    work.then(resolve, reject).finally(() => signal.removeEventListener('abort', timedOut));
  });
}

async function receive(url: string, release: Release, deps: DownloadDeps): Promise<Uint8Array> {
  const deadline = new AbortController();
  const timer = setTimeout(() => deadline.abort(), deps.timeoutMs ?? DOWNLOAD_TIMEOUT_MS);
  const step = <T>(work: Promise<T>) => beforeDeadline(work, deadline.signal, deps.failedText);
  try {
    const response = await step(deps.fetch(url, { method: 'GET', signal: deadline.signal }));
    if (!response.ok) throw new Error(`${deps.failedText}: ${response.status}`);
    const total = totalBytes(response, announcedBytes(release));
    let received = 0;
    deps.onProgress({ received, total, percent: 0 });
    const chunks: Uint8Array[] = [];
    if (response.body) {
      const reader = response.body.getReader();
      try {
        for (;;) {
          const { done, value } = await step(reader.read());
          if (done) break;
          chunks.push(value);
          received += value.length;
          const percent = total === null ? 0 : Math.min(100, Math.round((received / total) * 100));
          deps.onProgress({ received, total, percent });
        }
      } finally {
        if (deadline.signal.aborted) void reader.cancel().catch(() => undefined);
      }
    } else {
      const whole = new Uint8Array(await step(response.arrayBuffer()));
      chunks.push(whole);
      received = whole.length;
    }
    const bytes = new Uint8Array(received);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    deps.onProgress({ received, total, percent: 100 });
    return bytes;
  } finally {
    clearTimeout(timer);
  }
}

/** Steps of one download; every failure is shipped to the server's log and rethrown. */
export async function downloadPackage(release: Release, deps: DownloadDeps): Promise<DownloadOutcome> {
  try {
    const url = packageUrl(release);
    if (!deps.inShell) {
      deps.openInBrowser(url);
      return { kind: 'opened-in-browser' };
    }
    const name = checkPackageName(release.package_name);
    const folder = await deps.join(await deps.downloadDir(), deps.appName);
    const path = await deps.join(folder, name);
    if ((await deps.exists(path)) && !(await deps.confirmAgain())) {
      await deps.openFolder(folder);
      return { kind: 'saved', folder, path };
    }
    await deps.mkdir(folder);
    deps.onProgress({ received: 0, total: announcedBytes(release), percent: 0 });
    deps.log('info', {
      module: MODULE,
      event: 'download.start',
      message: 'Starting desktop update package download',
      data: { packageName: name, packageVersion: release.package_version, packageUrl: url, packagePath: path },
    });
    const bytes = await receive(url, release, deps);
    await deps.writeFile(path, bytes);
    await deps.openFolder(folder);
    return { kind: 'saved', folder, path };
  } catch (error) {
    deps.log('error', {
      module: MODULE,
      event: 'download.failed',
      message: 'Desktop update download failed',
      data: {
        currentVersion: deps.currentVersion,
        latestVersion: release.package_version,
        packageName: release.package_name,
        packageDownloadUrl: release.package_download_url ?? null,
        packageUrl: release.package_url ?? null,
      },
      error,
    });
    throw error;
  }
}

export function quitRecord(currentVersion: string, latestVersion: string | null, packagePath: string | null) {
  return {
    module: MODULE,
    event: 'install.quit_current',
    message: 'Quitting current app before manual install',
    data: { currentVersion, latestVersion, packagePath },
  };
}
