import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';
import { defaultClientConfig, fetchClientConfig, type ClientConfig } from './clientConfig';

interface ClientConfigState {
  config: ClientConfig;
  loaded: boolean;
}

const ClientConfigContext = createContext<ClientConfigState | null>(null);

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
  return <ClientConfigContext.Provider value={state}>{children}</ClientConfigContext.Provider>;
}

export function useClientConfig(): ClientConfigState {
  const state = useContext(ClientConfigContext);
  if (!state) throw new Error('useClientConfig must be used within ClientConfigProvider');
  return state;
}
