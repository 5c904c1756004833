// The request wrapper of the account service, reached through the local API server's relay, and the
// refresh of the stored session it falls back on once when the service refuses a token.
import { appFetch } from '../service/appFetch';
import { apiUrl, jsonPost } from '../service/localApi';
import { logToServer } from '../service/logToServer';
import { commonFields } from './commonFields';
import { clearSession, readSession, saveSession, sessionFromTokens } from './storage';
import { TarnwickApiError } from './TarnwickApiError';
import type { AccountSession, TokenReply } from './types';

export const ACCOUNT_BASE_URL = apiUrl('/tarnwick');
export const REQUEST_TIMEOUT_MS = 15000;
export const AUTH_CODES = new Set([100400, 100401, 100402]);
const BROWSER_NETWORK_ERRORS = new Set([
  'Load failed',
  'Failed to fetch',
  'NetworkError when attempting to fetch resource.',
]);

export const texts = {
  networkUnavailable: '网络连接失败，请检查网络后重试',
  networkRetryLater: '网络连接失败，请稍后重试',
  unreadable: 'tarnwick 响应解析失败',
  empty: 'tarnwick 响应为空',
  sessionExpired: '登录状态已失效',
  failed: 'tarnwick 请求失败',
};

export interface AccountRequestOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: BodyInit | null;
  signal?: AbortSignal;
  /** Send the stored access token (default true). */
  auth?: boolean;
  /** Refresh the session once and repeat on an authorisation failure (default: `auth`). */
  retryOnAuth?: boolean;
}

interface Envelope<T> {
  code?: number;
  message?: string;
  data: T;
}

function buildHeaders(options: AccountRequestOptions, auth: boolean): Record<string, string> {
  const headers: Record<string, string> = { ...options.headers };
  const hasContentType = Object.keys(headers).some((name) => name.toLowerCase() === 'content-type');
  if (!hasContentType && !(options.body instanceof FormData)) headers['Content-Type'] = 'application/json';
  const session = readSession();
  if (auth && session?.accessToken) headers.Authorization = `${session.tokenType || 'Bearer'} ${session.accessToken}`;
  const { client_app, client_version } = commonFields();
  headers['X-Vorendale-Client'] = client_app;
  headers['x-client-app'] = client_app;
  headers['X-Vorendale-Version'] = client_version;
  return headers;
}

export function mapNetworkError(error: unknown): Error {
  if (!(error instanceof Error)) return new Error(texts.networkUnavailable);
  if (BROWSER_NETWORK_ERRORS.has(error.message.trim())) return new Error(texts.networkRetryLater);
  return error;
}

export async function accountRequest<T>(path: string, options: AccountRequestOptions = {}): Promise<T> {
  const auth = options.auth ?? true;
  const retryOnAuth = options.retryOnAuth ?? auth;
  const url = `${ACCOUNT_BASE_URL}${path}`;
  const method = options.method ?? 'GET';
  const headers = buildHeaders(options, auth);
  void logToServer('debug', 'tarnwick request start', { url, method });

  let response: Response;
  try {
    response = await appFetch(url, {
      method,
      headers,
      body: options.body,
      signal: options.signal ?? AbortSignal.timeout(REQUEST_TIMEOUT_MS),
    });
  } catch (error) {
    const mapped = mapNetworkError(error);
    void logToServer('error', 'tarnwick request fetch failed', {
      url,
      method,
      errorMessage: mapped.message,
      errorName: mapped.name,
    });
    throw mapped;
  }
  void logToServer('debug', 'tarnwick request response received', { url, method, status: response.status });

  let envelope: Envelope<T> | null;
  try {
    envelope = (await response.json()) as Envelope<T> | null;
  } catch {
    throw new TarnwickApiError(texts.unreadable, -1, response.status);
  }
  if (envelope === null || typeof envelope !== 'object') throw new TarnwickApiError(texts.empty, -1, response.status);

  const code = typeof envelope.code === 'number' ? envelope.code : -1;
  if (response.status === 401 || AUTH_CODES.has(code)) {
    if (retryOnAuth && auth) {
      const refreshed = await refreshCurrentSession();
      if (refreshed?.accessToken) return accountRequest<T>(path, { ...options, retryOnAuth: false });
    }
    throw new TarnwickApiError(envelope.message || texts.sessionExpired, code, response.status);
  }
  if (!response.ok || code !== 0) throw new TarnwickApiError(envelope.message || texts.failed, code, response.status);
  return envelope.data;
}

/** Options of a JSON POST through `accountRequest`. */
export function postJson(body: unknown, auth = false): AccountRequestOptions {
  return { ...jsonPost(body), auth };
}

/** The service refused the refresh token; a network failure or an unreadable reply is no rejection. */
function isRejection(error: unknown): boolean {
  return error instanceof TarnwickApiError && (error.status === 401 || AUTH_CODES.has(error.code));
}

let running: Promise<AccountSession | null> | null = null;

async function refreshOnce(): Promise<AccountSession | null> {
  const stored = readSession();
  if (!stored?.refreshToken) return null;
  try {
    const reply = await accountRequest<TokenReply>('/auth/refresh', {
      ...postJson({ refresh_token: stored.refreshToken, ...commonFields() }),
      retryOnAuth: false,
    });
    const session = sessionFromTokens(reply);
    await saveSession(session);
    return session;
  } catch (error) {
    console.error('[tarnwick] refreshCurrentSession failed:', error);
    if (isRejection(error)) await clearSession();
    return null;
  }
}

/** Trades the stored refresh token for a new session; concurrent callers share one refresh. */
export function refreshCurrentSession(): Promise<AccountSession | null> {
  running ??= refreshOnce().finally(() => {
    running = null;
  });
  return running;
}
