// The latest desktop release for a target, asked of the account service. One check per target runs
// at a time and its outcome serves every caller for 3 s, so checks close together (the account's
// status settling, the About page opened again) cause one request.
import { targetKey, type UpdateTarget } from './updateTarget';

/** The fields of a release record the page reads. */
export interface Release {
  package_version: string;
  package_name?: string;
  /** KiB; 0 or absent when not given. */
  package_size?: number;
  package_download_url?: string;
  package_url?: string;
}

export type FetchRelease = (platform: string, arch: string) => Promise<Release | null>;

export const SHARE_WINDOW_MS = 3000;
export const ATTEMPTS = 4;
export const RETRY_DELAY_MS = 800;
const NETWORK_WORDS = ['load failed', 'failed to fetch', 'networkerror', 'proxy request failed', 'network', 'timeout'];

export function isNetworkLikeError(error: unknown): boolean {
  const message = (error instanceof Error ? error.message : String(error)).toLowerCase();
  return NETWORK_WORDS.some((word) => message.includes(word));
}

interface CheckRecord {
  running: Promise<Release | null> | null;
  startedAt: number | null;
  result: Release | null;
  error: unknown;
}

export interface ReleaseCheckerOptions {
  now?: () => number;
  sleep?: (ms: number) => Promise<void>;
}

export function createReleaseChecker(fetchRelease: FetchRelease, options: ReleaseCheckerOptions = {}) {
  const now = options.now ?? Date.now;
  const sleep = options.sleep ?? ((ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms)));
  const records = new Map<string, CheckRecord>();

  async function fetchWithRetries(target: UpdateTarget): Promise<Release | null> {
    for (let attempt = 1; ; attempt++) {
      try {
        return await fetchRelease(target.platform, target.arch);
      } catch (error) {
        if (attempt >= ATTEMPTS || !isNetworkLikeError(error)) throw error;
        await sleep(RETRY_DELAY_MS);
      }
    }
  }

  return function latestRelease(target: UpdateTarget): Promise<Release | null> {
    const key = targetKey(target);
    let record = records.get(key);
    if (!record) records.set(key, (record = { running: null, startedAt: null, result: null, error: null }));
    if (record.running) return record.running;
    if (record.startedAt !== null && now() - record.startedAt < SHARE_WINDOW_MS)
      return record.error ? Promise.reject(record.error) : Promise.resolve(record.result);
    const current = record;
    current.startedAt = now();
    current.running = fetchWithRetries(target).then(
      (result) => {
        Object.assign(current, { running: null, result, error: null });
        return result;
      },
      (error: unknown) => {
        Object.assign(current, { running: null, error: error ?? new Error('Check failed') });
        throw error;
      },
    );
    return current.running;
  };
}
