// The account provider, its hook and the account guard. While nobody is signed in the guard shows an
// empty page under the sign-in dialog the application hands it, so the dialog never covers a page that
// comes before the account (the setup page).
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

/** Shows the page only to a signed-in user; otherwise an empty page with `signIn` (the dialog) above it. */
export function AccountGuard({ signIn, children }: { signIn?: ReactNode; children: ReactNode }) {
  const { status } = useTarnwick();
  if (status === 'initializing') return <CenteredSpinner text={authTexts.restoring} />;
  if (status === 'unauthenticated') {
    return (
      <>
        <div className="account-empty-page" data-testid="account-empty-page" />
        {signIn}
      </>
    );
  }
  return <>{children}</>;
}
