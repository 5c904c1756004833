import type { AccountSession, TokenReply } from './types';

/** A session made from a token reply at the moment it arrives. */
export function sessionFromTokens(reply: TokenReply, now: number = Date.now()): AccountSession {
  return {
    accessToken: reply.access_token,
    refreshToken: reply.refresh_token,
    tokenType: reply.token_type,
    expiresAt: now + reply.expires_in * 1000,
    refreshExpiresAt: now + reply.refresh_expires_in * 1000,
    user: reply.user,
  };
}
