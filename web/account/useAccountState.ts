// The account state and its actions, kept by `TarnwickProvider`.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import * as auth from './auth';
import { fetchBootstrap } from './bootstrap';
import { ensureActiveSession } from './session';
import { clearSession, readBootstrapCache, readSession, saveBootstrapCache, saveSession } from './storage';
import type { AccountSession, AccountUser, BootstrapCache } from './types';

export const SCHEDULED_REFRESH_MS = 900000;

export type AccountStatus = 'initializing' | 'authenticated' | 'unauthenticated';

export interface AccountSnapshot {
  status: AccountStatus;
  session: AccountSession | null;
  bootstrap: BootstrapCache | null;
  offline: boolean;
}

export interface AccountState extends AccountSnapshot {
  stale: boolean;
  /** The signed-in user: the session's, else the bootstrap's. */
  user: AccountUser | null;
  loginWithPhoneCode: (mobile: string, code: string, inviteCode?: string) => Promise<void>;
  loginWithPassword: (account: string, password: string, inviteCode?: string) => Promise<void>;
  changePassword: (account: string, oldPassword: string, newPassword: string) => Promise<void>;
  registerAccount: (account: string, password: string, inviteCode?: string) => Promise<void>;
  sendLoginCode: (mobile: string) => Promise<void>;
  logout: () => Promise<void>;
  refreshRemoteState: () => Promise<void>;
  updateProfile: (nickname: string, avatarData?: string) => Promise<AccountUser>;
}

const signedOut: Omit<AccountSnapshot, 'status'> = { session: null, bootstrap: null, offline: false };

/** The full refresh: confirm or renew the session, then fetch the bootstrap (the cache may stand in). */
export async function loadRemoteState(): Promise<AccountSnapshot> {
  try {
    const session = await ensureActiveSession();
    const bootstrap = session ? await fetchBootstrap(true) : null;
    return { session, bootstrap, offline: false, status: session ? 'authenticated' : 'unauthenticated' };
  } catch (error) {
    console.error('[tarnwick] refreshRemoteState failed:', error);
    const session = readSession();
    return {
      session,
      bootstrap: readBootstrapCache(),
      offline: session !== null,
      status: session ? 'authenticated' : 'unauthenticated',
    };
  }
}

async function clearStoredAccount(): Promise<void> {
  await Promise.all([clearSession(), saveBootstrapCache(null)]);
}

export function useAccountState(): AccountState {
  const [snapshot, setSnapshot] = useState<AccountSnapshot>(() => ({
    status: 'initializing',
    session: readSession(),
    bootstrap: readBootstrapCache(),
    offline: false,
  }));
  const snapshotRef = useRef(snapshot);
  snapshotRef.current = snapshot;

  const refreshRemoteState = useCallback(async () => {
    setSnapshot(await loadRemoteState());
  }, []);

  useEffect(() => {
    let active = true;
    void loadRemoteState().then((next) => {
      if (active) setSnapshot((current) => (current.status === 'initializing' ? next : current));
    });
    return () => {
      active = false;
    };
  }, []);

  useEffect(() => {
    if (snapshot.status !== 'authenticated') return;
    const timer = setInterval(() => {
      refreshRemoteState().catch((error: unknown) => console.error('[tarnwick] scheduled refresh failed:', error));
    }, SCHEDULED_REFRESH_MS);
    return () => clearInterval(timer);
  }, [snapshot.status, refreshRemoteState]);

  const signIn = useCallback(async (call: () => Promise<AccountSession>) => {
    const session = await call();
    const bootstrap = await fetchBootstrap(true);
    setSnapshot({ session, bootstrap, offline: false, status: 'authenticated' });
  }, []);

  const signOutLocally = useCallback(async () => {
    await clearStoredAccount();
    setSnapshot({ ...signedOut, status: 'unauthenticated' });
  }, []);

  return useMemo<AccountState>(() => {
    const { session, bootstrap } = snapshot;
    return {
      ...snapshot,
      stale: bootstrap?.stale ?? false,
      user: session?.user ?? bootstrap?.data?.user ?? null,
      loginWithPhoneCode: (mobile, code, inviteCode) => signIn(() => auth.loginWithPhoneCode(mobile, code, inviteCode)),
      loginWithPassword: (account, password, inviteCode) =>
        signIn(() => auth.loginWithPassword(account, password, inviteCode)),
      registerAccount: (account, password, inviteCode) => auth.registerAccount({ account, password, inviteCode }),
      sendLoginCode: (mobile) => auth.sendLoginCode(mobile),
      changePassword: async (account, oldPassword, newPassword) => {
        await auth.changePassword(account, oldPassword, newPassword);
        await signOutLocally();
      },
      logout: async () => {
        try {
          await auth.logoutRemote();
        } catch (error) {
          console.warn('[tarnwick] logout failed:', error);
        } finally {
          await signOutLocally();
        }
      },
      refreshRemoteState,
      updateProfile: async (nickname, avatarData) => {
        const user = await auth.updateProfileRemote(nickname, avatarData);
        const current = snapshotRef.current;
        // The stored session, not the one shown: the request may have refreshed it on the way.
        const stored = readSession();
        const nextSession = stored ? { ...stored, user } : null;
        const nextBootstrap = current.bootstrap
          ? { ...current.bootstrap, data: { ...current.bootstrap.data, user } }
          : null;
        if (nextSession)
          await saveSession(nextSession).catch((e: unknown) =>
            console.error('[tarnwick] saveRemoteSession failed:', e),
          );
        if (nextBootstrap)
          await saveBootstrapCache(nextBootstrap).catch((e: unknown) =>
            console.error('[tarnwick] saveRemoteBootstrapCache failed:', e),
          );
        setSnapshot((s) => ({ ...s, session: nextSession, bootstrap: nextBootstrap }));
        return user;
      },
    };
  }, [snapshot, signIn, signOutLocally, refreshRemoteState]);
}
