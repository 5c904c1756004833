// The signed-in user's invite code: the stored session's user first, then the bootstrap's user.
import type { AccountUser, AccountSession, BootstrapCache } from './types';

const codeOf = (user: AccountUser | undefined) => user?.inviteCode || user?.invite_code || '';

export function inviteCodeOf(session: AccountSession | null, bootstrap: BootstrapCache | null): string {
  return codeOf(session?.user) || codeOf(bootstrap?.data?.user);
}
