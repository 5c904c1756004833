// Stand-in for the account provider and its guard: nobody is signed in and every page is let through.
// The account client replaces this module.
import { createContext, useContext, type ReactNode } from 'react';

export interface AccountUser {
  nickname?: string;
  avatar?: string;
  inviteCode?: string;
  invite_code?: string;
}

interface AccountState {
  user: AccountUser | null;
}

const AccountContext = createContext<AccountState>({ user: null });

export function TarnwickProvider({ children }: { children: ReactNode }) {
  return <AccountContext.Provider value={{ user: null }}>{children}</AccountContext.Provider>;
}

export function useTarnwick(): AccountState {
  return useContext(AccountContext);
}

export function AccountGuard({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
