import { useEffect, useState } from 'react';
import { SETTINGS_STORAGE_KEY, SETTINGS_UPDATED_EVENT } from './localStore';
import { getSettings } from './store';
import type { Settings } from './types';
import { namesInForce, type AppNames } from '../i18n/appName';

/**
 * The product names in force, recomputed when the settings announce a change and when another page
 * of the same origin rewrites the settings mirror.
 */
export function useNamesInForce(): AppNames {
  const [names, setNames] = useState<AppNames>(() => namesInForce(getSettings()));
  useEffect(() => {
    const onSettings = (event: Event) => {
      const detail = (event as CustomEvent<Settings | undefined>).detail;
      setNames(namesInForce(detail ?? getSettings()));
    };
    const onStorage = (event: StorageEvent) => {
      if (event.key !== SETTINGS_STORAGE_KEY || event.newValue === null) return;
      try {
        setNames(namesInForce(JSON.parse(event.newValue) as Settings));
      } catch {
        // another page wrote something unreadable: keep the names we have
      }
    };
    window.addEventListener(SETTINGS_UPDATED_EVENT, onSettings);
    window.addEventListener('storage', onStorage);
    return () => {
      window.removeEventListener(SETTINGS_UPDATED_EVENT, onSettings);
      window.removeEventListener('storage', onStorage);
    };
  }, []);
  return names;
}
