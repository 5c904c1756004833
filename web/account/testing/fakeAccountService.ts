// Test support: a fetch stand-in for the account relay. Each call to a `/tarnwick` path takes the next
// scripted answer for that path; log shipping is answered and recorded apart.
import { resetLogQueueForTests } from '../../service/logToServer';
import { keyValueStorageKey } from '../../settings/localStore';
import { SESSION_KEY } from '../storage';
import type { AccountSession } from '../types';

export type Answer = { status?: number; body?: unknown; raw?: string } | Error | string;

export interface SentRequest {
  path: string;
  method: string;
  headers: Record<string, string>;
  body: unknown;
}

export function fakeAccountService(script: Record<string, Answer[]>) {
  const sent: SentRequest[] = [];
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = String(input);
    if (!url.includes('/tarnwick/')) return new Response('{}');
    const path = url.slice(url.indexOf('/tarnwick') + '/tarnwick'.length);
    sent.push({
      path,
      method: init.method ?? 'GET',
      headers: { ...(init.headers as Record<string, string>) },
      body: typeof init.body === 'string' ? JSON.parse(init.body) : undefined,
    });
    const answer = script[path]?.shift();
    if (answer === undefined) throw new Error(`no scripted answer for ${path}`);
    if (answer instanceof Error || typeof answer === 'string') throw answer;
    const text = answer.raw ?? JSON.stringify(answer.body ?? null);
    return new Response(text, { status: answer.status ?? 200 });
  });
  vi.stubGlobal('fetch', fetchMock);
  return { sent, fetchMock };
}

export const ok = (data: unknown) => ({ body: { code: 0, message: 'ok', data } });

export const tokens = (access: string, expiresIn = 7200) => ({
  access_token: access,
  refresh_token: `refresh-${access}`,
  token_type: 'Bearer',
  expires_in: expiresIn,
  refresh_expires_in: 86400,
  user: { account: 'alice', nickname: 'Alice' },
});

export function storeSession(partial: Partial<AccountSession> = {}, now = Date.now()): AccountSession {
  const session: AccountSession = {
    accessToken: 'old-access',
    refreshToken: 'old-refresh',
    tokenType: 'Bearer',
    expiresAt: now + 3600_000,
    refreshExpiresAt: now + 86400_000,
    user: { account: 'alice' },
    ...partial,
  };
  localStorage.setItem(keyValueStorageKey(SESSION_KEY), JSON.stringify(session));
  return session;
}

export function quietConsole(): void {
  for (const level of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {});
}

/** Before and after each test: empty storage, a quiet console, no queued log records, the real fetch. */
export function isolateAccountTests(): void {
  beforeEach(() => {
    localStorage.clear();
    quietConsole();
  });
  afterEach(() => {
    resetLogQueueForTests();
    vi.unstubAllGlobals();
  });
}
