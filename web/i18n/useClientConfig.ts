// The white-label client configuration as the screens use it; the value comes from the client
// configuration provider near the root (settings/ClientConfigProvider).
import { createContext, useContext } from 'react';
import type { ClientConfig } from './clientConfig';

export interface ClientConfigState {
  config: ClientConfig;
  loaded: boolean;
}

export const ClientConfigContext = createContext<ClientConfigState | null>(null);

export function useClientConfig(): ClientConfigState {
  const state = useContext(ClientConfigContext);
  if (!state) throw new Error('useClientConfig must be used within ClientConfigProvider');
  return state;
}
