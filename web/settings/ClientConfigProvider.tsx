import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { defaultClientConfig, fetchClientConfig } from '../i18n/clientConfig';
import { ClientConfigContext, type ClientConfigState } from '../i18n/useClientConfig';
import { useNamesInForce } from './useNamesInForce';

/** Loads `/client-config.json` once; the built-in values stand in until, or instead of, the file. */
export function ClientConfigProvider({ children }: { children: ReactNode }) {
  const [state, setState] = useState<ClientConfigState>({ config: defaultClientConfig, loaded: false });
  useEffect(() => {
    const controller = new AbortController();
    fetchClientConfig(controller.signal).then(
      (config) => {
        if (!controller.signal.aborted) setState({ config, loaded: true });
      },
      (error: unknown) => {
        if (controller.signal.aborted) return;
        console.warn('[ClientConfig] Failed to load /client-config.json, using defaults:', error);
        setState({ config: defaultClientConfig, loaded: true });
      },
    );
    return () => controller.abort();
  }, []);
  // The record carries the product names in force (from the settings), not the file's.
  const names = useNamesInForce();
  const value = useMemo(
    () => ({
      loaded: state.loaded,
      config: { ...state.config, appName: { ...state.config.appName, zh: names.zh, en: names.en } },
    }),
    [state, names],
  );
  return <ClientConfigContext.Provider value={value}>{children}</ClientConfigContext.Provider>;
}
