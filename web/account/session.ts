// The start-up check of the stored session: refreshed when it is about to expire, else confirmed.
import { accountRequest, refreshCurrentSession } from './accountRequest';
import { clearSession, readSession, saveSession } from './storage';
import type { AccountSession, AccountUser } from './types';

export const REFRESH_MARGIN_MS = 60000;

/** The stored session made fit for use: refreshed when it is about to expire, else confirmed by the service. */
export async function ensureActiveSession(now: () => number = Date.now): Promise<AccountSession | null> {
  const stored = readSession();
  if (!stored) return null;
  if (stored.refreshExpiresAt <= now()) {
    await clearSession();
    return null;
  }
  if (stored.expiresAt - now() < REFRESH_MARGIN_MS) {
    // A refresh that could not reach the service keeps the stored session, which then stands in.
    return (await refreshCurrentSession()) ?? readSession();
  }
  // A refused access token is refreshed on the way (or the session dropped when the refresh is
  // refused too): what is stored after the request is the session, never the one read before it.
  try {
    const user = await accountRequest<AccountUser>('/auth/me');
    const session = { ...(readSession() ?? stored), user };
    await saveSession(session);
    return session;
  } catch (error) {
    console.warn('[tarnwick] ensureActiveSession uses cached session:', error);
    return readSession();
  }
}
