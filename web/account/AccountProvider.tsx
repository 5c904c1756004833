// The account provider, its hook and the account guard. The application lays the sign-in dialog over
// everything while nobody is signed in.
import { createContext, useContext, type ReactNode } from 'react';
import './account.css';
import { authTexts } from './texts';
import { useAccountState, type AccountState } from './useAccountState';

export type { AccountState } from './useAccountState';
export type { AccountUser } from './types';

const AccountContext = createContext<AccountState | null>(null);

export function TarnwickProvider({ children }: { children: ReactNode }) {
  const account = useAccountState();
  return <AccountContext.Provider value={account}>{children}</AccountContext.Provider>;
}

/** Provides a fixed account state: screens rendered on their own in tests. */
export function StaticTarnwickProvider({ value, children }: { value: AccountState; children: ReactNode }) {
  return <AccountContext.Provider value={value}>{children}</AccountContext.Provider>;
}

export function useTarnwick(): AccountState {
  const account = useContext(AccountContext);
  if (!account) throw new Error('useTarnwick must be used within TarnwickProvider');
  return account;
}

export function CenteredSpinner({ text }: { text: string }) {
  return (
    <div className="centered-spinner" role="status">
      <span className="spinner" aria-hidden="true" />
      <span>{text}</span>
    </div>
  );
}

/** Shows the page only to a signed-in user; an empty page lies under the sign-in dialog otherwise. */
export function AccountGuard({ children }: { children: ReactNode }) {
  const { status } = useTarnwick();
  if (status === 'initializing') return <CenteredSpinner text={authTexts.restoring} />;
  if (status === 'unauthenticated') return <div className="account-empty-page" data-testid="account-empty-page" />;
  return <>{children}</>;
}
