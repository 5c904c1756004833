// Helpers that reach the stand-in local API server of the browser tests (started once, by the web-server
// entries of web/playwright.config.ts) and sign a test in through its account relay.
import type { APIRequestContext, Page } from '@playwright/test';
import { sessionFromTokens } from '../../../web/account/sessionFromTokens';
import type { TokenReply } from '../../../web/account/types';

export const STANDIN_URL = 'http://localhost:2620';

/** Empties the stand-in's request journal and queued replies. */
export async function resetStandin(): Promise<void> {
  await fetch(`${STANDIN_URL}/__test/reset`, { method: 'POST' });
}

/** Queues a scripted reply: `endpoint` with the `events` it streams or the `json` it answers, and its options. */
export async function scriptReply(body: unknown): Promise<void> {
  await fetch(`${STANDIN_URL}/__test/script`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
}

async function relay<T>(request: APIRequestContext, path: string, body: unknown): Promise<T> {
  const response = await request.post(`${STANDIN_URL}/tarnwick${path}`, { data: body });
  const envelope = (await response.json()) as { code: number; message: string; data: T };
  if (envelope.code !== 0) throw new Error(`${path}: ${envelope.message}`);
  return envelope.data;
}

let counter = 0;
export const uniqueAccount = () => `e2e${process.pid}x${Date.now().toString(36)}x${counter++}`;

/** Registers a fresh account; gives its name and password. */
export async function registerAccount(request: APIRequestContext): Promise<{ account: string; password: string }> {
  const account = uniqueAccount();
  const password = 'correct horse 1';
  await relay(request, '/auth/register', { account, password, client_app: 'vorendale', client_version: '1.6.14' });
  return { account, password };
}

/**
 * Signs a fresh account in and puts its session into the page's storage before the page's scripts run.
 * Without `textModels` the account's bootstrap lists no text model.
 */
export async function seedSignedInSession(page: Page, request: APIRequestContext, { textModels = true } = {}): Promise<void> {
  const { account, password } = await registerAccount(request);
  if (!textModels) {
    const withheld = await request.post(`${STANDIN_URL}/__test/config`, { data: { withoutTextModels: account } });
    if (!withheld.ok()) throw new Error(`/__test/config: HTTP ${withheld.status()}`);
  }
  const reply = await relay<TokenReply>(request, '/auth/login', { login_type: 'account_password', account, password });
  const session = sessionFromTokens(reply);
  // Only a first load gets the session: a later sign-out stores "null", which stays.
  await page.addInitScript((text) => {
    if (localStorage.getItem('vorendale_tarnwickSession') === null) localStorage.setItem('vorendale_tarnwickSession', text);
  }, JSON.stringify(session));
}

export interface RecordedRequest {
  method: string;
  path: string;
  body: Record<string, unknown>;
}

/** The requests the stand-in received since its last reset, in order, without CORS preflights. */
export async function recordedRequests(): Promise<RecordedRequest[]> {
  const reply = await fetch(`${STANDIN_URL}/__test/requests`);
  return ((await reply.json()) as { requests: RecordedRequest[] }).requests.filter((r) => r.method !== 'OPTIONS');
}
