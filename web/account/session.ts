// Keeping the stored session alive: one refresh at a time, and the start-up check of the session.
import { accountRequest, AUTH_CODES, postJson } from './accountRequest';
import { TarnwickApiError } from './TarnwickApiError';
import { commonFields } from './commonFields';
import { clearSession, readSession, saveSession, sessionFromTokens } from './storage';
import type { AccountSession, AccountUser, TokenReply } from './types';

export const REFRESH_MARGIN_MS = 60000;

/** The service refused the refresh token; a network failure or an unreadable reply is no rejection. */
function isRejection(error: unknown): boolean {
  return error instanceof TarnwickApiError && (error.status === 401 || AUTH_CODES.has(error.code));
}

let running: Promise<AccountSession | null> | null = null;

async function refreshOnce(): Promise<AccountSession | null> {
  const stored = readSession();
  if (!stored?.refreshToken) return null;
  try {
    const reply = await accountRequest<TokenReply>('/auth/refresh', {
      ...postJson({ refresh_token: stored.refreshToken, ...commonFields() }),
      retryOnAuth: false,
    });
    const session = sessionFromTokens(reply);
    await saveSession(session);
    return session;
  } catch (error) {
    console.error('[tarnwick] refreshCurrentSession failed:', error);
    if (isRejection(error)) await clearSession();
    return null;
  }
}

/** Trades the stored refresh token for a new session; concurrent callers share one refresh. */
export function refreshCurrentSession(): Promise<AccountSession | null> {
  running ??= refreshOnce().finally(() => {
    running = null;
  });
  return running;
}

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
  try {
    const user = await accountRequest<AccountUser>('/auth/me');
    const session = { ...stored, user };
    await saveSession(session);
    return session;
  } catch (error) {
    console.warn('[tarnwick] ensureActiveSession uses cached session:', error);
    return stored;
  }
}
