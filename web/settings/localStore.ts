// The web view's local storage as the settings store uses it: the settings mirror, the copies of
// key/value rows and the window event that follows every settings write.
import type { Settings } from './types';

export const SETTINGS_STORAGE_KEY = 'vorendale_settings';
export const SETTINGS_UPDATED_EVENT = 'vorendale:settings-updated';
export const keyValueStorageKey = (key: string) => `vorendale_${key}`;

export function readStoredSettings(): Record<string, unknown> | null {
  const text = localStorage.getItem(SETTINGS_STORAGE_KEY);
  if (text === null) return null;
  const value: unknown = JSON.parse(text);
  return value !== null && typeof value === 'object' && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

/** Writes the mirror and tells the page; a storage failure is logged and the event still goes out. */
export function mirrorSettings(settings: Settings): void {
  try {
    localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify(settings));
    console.log('[Settings] Saved to localStorage successfully');
  } catch (error) {
    console.error('[Settings] Failed to save to localStorage:', error);
  }
  window.dispatchEvent(new CustomEvent<Settings>(SETTINGS_UPDATED_EVENT, { detail: settings }));
}

/** Removes every local-storage key of the interface (settings, key/value copies, device id). */
export function clearInterfaceStorage(): void {
  const doomed: string[] = [];
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i);
    if (key !== null && key.startsWith('vorendale')) doomed.push(key);
  }
  for (const key of doomed) localStorage.removeItem(key);
}
