// The stored session, the cached bootstrap and the login form's remembered names: key/value rows of the
// settings store, read back from their local-storage copies. Passwords are never stored.
import { keyValueStorageKey } from '../settings/localStore';
import { saveSettingValue } from '../settings/store';
import type { AccountSession, BootstrapCache, LoginFormPrefs } from './types';

export { sessionFromTokens } from './sessionFromTokens';

export const SESSION_KEY = 'tarnwickSession';
export const BOOTSTRAP_KEY = 'tarnwickBootstrap';
export const LOGIN_PREFS_KEY = 'tarnwickLoginFormPrefs';

function readStored<T>(key: string): T | null {
  try {
    const text = localStorage.getItem(keyValueStorageKey(key));
    if (text === null || text === 'null') return null;
    const value = JSON.parse(text) as unknown;
    return value !== null && typeof value === 'object' ? (value as T) : null;
  } catch {
    return null;
  }
}

/** Writes the local copy at once (readers see it straight away), then the settings row. */
function writeStored(key: string, value: unknown): Promise<void> {
  const text = value === null ? 'null' : JSON.stringify(value);
  try {
    localStorage.setItem(keyValueStorageKey(key), text);
  } catch {
    // the settings store logs its own local-storage failure below
  }
  return saveSettingValue(key, text);
}

export const readSession = () => readStored<AccountSession>(SESSION_KEY);
export const saveSession = (session: AccountSession | null) => writeStored(SESSION_KEY, session);
export const clearSession = () => writeStored(SESSION_KEY, null);

export const readBootstrapCache = () => readStored<BootstrapCache>(BOOTSTRAP_KEY);
export const saveBootstrapCache = (cache: BootstrapCache | null) => writeStored(BOOTSTRAP_KEY, cache);

export function readLoginFormPrefs(): LoginFormPrefs {
  const stored = readStored<Partial<LoginFormPrefs>>(LOGIN_PREFS_KEY);
  return {
    lastMobile: typeof stored?.lastMobile === 'string' ? stored.lastMobile : '',
    lastAccount: typeof stored?.lastAccount === 'string' ? stored.lastAccount : '',
  };
}

async function updateLoginFormPrefs(change: Partial<LoginFormPrefs>, label: string): Promise<void> {
  try {
    await writeStored(LOGIN_PREFS_KEY, { ...readLoginFormPrefs(), ...change });
  } catch (error) {
    console.error(`[tarnwick] ${label} failed:`, error);
  }
}

export const saveLastPhoneLoginMobile = (mobile: string) =>
  updateLoginFormPrefs({ lastMobile: mobile.trim() }, 'saveLastPhoneLoginMobile');
export const saveLastPasswordLogin = (account: string) =>
  updateLoginFormPrefs({ lastAccount: account.trim() }, 'saveLastPasswordLogin');
