// The sign-in, registration and profile calls of the account service.
import { accountRequest, postJson } from './accountRequest';
import { commonFields } from './commonFields';
import { clearSession, readSession, saveSession, sessionFromTokens } from './storage';
import type { AccountSession, AccountUser, TokenReply } from './types';

const withInvite = (inviteCode?: string) => (inviteCode ? { invite_code: inviteCode } : {});

async function signIn(body: Record<string, unknown>): Promise<AccountSession> {
  const reply = await accountRequest<TokenReply>('/auth/login', {
    ...postJson({ ...body, ...commonFields() }),
    retryOnAuth: false,
  });
  const session = sessionFromTokens(reply);
  await saveSession(session);
  return session;
}

export const loginWithPassword = (account: string, password: string, inviteCode?: string) =>
  signIn({ login_type: 'account_password', account, password, ...withInvite(inviteCode) });

export const loginWithPhoneCode = (mobile: string, code: string, inviteCode?: string) =>
  signIn({ login_type: 'phone_code', mobile, code, ...withInvite(inviteCode) });

export async function sendLoginCode(mobile: string): Promise<void> {
  await accountRequest<unknown>('/auth/send-code', postJson({ mobile, biz_type: 'login' }));
}

export interface RegisterInput {
  account: string;
  password: string;
  mobile?: string;
  nickname?: string;
  inviteCode?: string;
}

export async function registerAccount(input: RegisterInput): Promise<void> {
  const { client_app, client_version } = commonFields();
  await accountRequest<unknown>(
    '/auth/register',
    postJson({
      account: input.account,
      password: input.password,
      ...(input.mobile ? { mobile: input.mobile } : {}),
      ...(input.nickname ? { nickname: input.nickname } : {}),
      ...withInvite(input.inviteCode),
      client_app,
      client_version,
    }),
  );
}

export async function changePassword(account: string, oldPassword: string, newPassword: string): Promise<void> {
  await accountRequest<unknown>(
    '/auth/change-password',
    postJson({
      account,
      old_password: oldPassword,
      new_password: newPassword,
      new_password_confirm: newPassword,
      ...commonFields(),
    }),
  );
}

export const fetchCurrentUser = () => accountRequest<AccountUser>('/auth/me');

/** Signs out at the service; the caller clears the stored state whatever happens. */
export async function logoutRemote(): Promise<void> {
  await accountRequest<unknown>('/auth/logout', postJson({ refresh_token: readSession()?.refreshToken ?? '' }, true));
}

export async function updateProfileRemote(nickname: string, avatarData?: string): Promise<AccountUser> {
  return accountRequest<AccountUser>(
    '/auth/profile',
    postJson({ nickname, ...(avatarData ? { avatar_data: avatarData } : {}) }, true),
  );
}

export { clearSession };
