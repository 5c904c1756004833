// Test support: the account state of nobody signed in, whose actions do nothing.
import type { AccountState } from '../useAccountState';

const nothing = async () => {};

export const signedOutAccount: AccountState = {
  status: 'unauthenticated',
  session: null,
  bootstrap: null,
  offline: false,
  stale: false,
  user: null,
  loginWithPhoneCode: nothing,
  loginWithPassword: nothing,
  changePassword: nothing,
  registerAccount: nothing,
  sendLoginCode: nothing,
  logout: nothing,
  refreshRemoteState: nothing,
  updateProfile: async () => ({}),
};
