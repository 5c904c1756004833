// The bootstrap (the user's models and keys), the skills catalogue and the latest release.
import { accountRequest } from './accountRequest';
import { readBootstrapCache, readSession, saveBootstrapCache } from './storage';
import type { Bootstrap, BootstrapCache } from './types';

export async function fetchBootstrap(allowCache: boolean, now: () => number = Date.now): Promise<BootstrapCache> {
  try {
    const data = await accountRequest<Bootstrap>('/client/bootstrap');
    const cache: BootstrapCache = { fetchedAt: now(), stale: false, data };
    await saveBootstrapCache(cache);
    return cache;
  } catch (error) {
    const cached = readBootstrapCache();
    if (allowCache && readSession() && cached) return { ...cached, stale: true };
    throw error;
  }
}

export async function fetchAvailableSkills<Skill = unknown>(): Promise<Skill[]> {
  const data = await accountRequest<{ skills?: Skill[] } | null>('/skills/available');
  return Array.isArray(data?.skills) ? data.skills : [];
}

export async function fetchLatestPackageRelease<Release = unknown>(
  platform: string,
  arch: string,
): Promise<Release | null> {
  const query = new URLSearchParams({ platform, arch });
  const data = await accountRequest<{ record?: Release | null } | null>(`/package-release/latest?${query.toString()}`);
  return data?.record ?? null;
}
