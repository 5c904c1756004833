// Sending agent requests: network failures are retried with a growing pause; replies with an error
// status are returned to the caller, which turns them into the HTTP error text.
import { isAbortError } from '../service/localApi';
import { settingsText } from '../settings/settingsTexts';

export const FETCH_ATTEMPTS = 3;
export const FETCH_BASE_DELAY_MS = 1000;

export const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** A thrown error worth another attempt: a network failure, never an abort. */
export function isRetryableFetchError(error: unknown): boolean {
  if (isAbortError(error) || !(error instanceof Error)) return false;
  const m = error.message;
  return m === 'Load failed' || m === 'Failed to fetch' || m.includes('NetworkError') || m.includes('ECONNREFUSED');
}

/** A way of sending a request: `fetch` itself, or one that reads the reply elsewhere. */
export type Fetcher = (url: string, init: RequestInit) => Promise<Response>;

export async function fetchWithRetry(
  url: string,
  options: RequestInit,
  attempts = FETCH_ATTEMPTS,
  baseDelay = FETCH_BASE_DELAY_MS,
  send: Fetcher = (to, init) => fetch(to, init),
): Promise<Response> {
  let lastError: unknown;
  for (let attempt = 0; attempt < attempts; attempt++) {
    try {
      return await send(url, options);
    } catch (error) {
      lastError = error;
      if (!isRetryableFetchError(error) || attempt === attempts - 1) throw error;
      console.warn('[error-handling]', settingsText('common.errors.retrying', { attempt: attempt + 1, max: attempts }));
      await sleep(baseDelay * 2 ** attempt);
    }
  }
  throw lastError ?? new Error('Fetch failed after retries');
}

function messageOfJson(body: unknown): string | undefined {
  if (body === null || typeof body !== 'object') return JSON.stringify(body);
  const b = body as Record<string, unknown>;
  if (typeof b.message === 'string' && b.message.trim()) return b.message.trim();
  if (typeof b.error === 'string') return b.error;
  if (b.error && typeof b.error === 'object') {
    const e = b.error as Record<string, unknown>;
    if (typeof e.message === 'string') return e.message;
    if (typeof e.type === 'string') return e.type;
  }
  return JSON.stringify(body);
}

async function replyMessage(response: Response): Promise<string | undefined> {
  try {
    if ((response.headers.get('content-type') ?? '').includes('application/json'))
      return messageOfJson(await response.json());
    return (await response.text()).trim() || undefined;
  } catch {
    return undefined;
  }
}

/** "HTTP <status> <status text> <reply message>", the parts that exist joined by single blanks. */
export async function httpErrorText(response: Response): Promise<string> {
  const parts = [`HTTP ${response.status}`, response.statusText.trim(), await replyMessage(response)];
  return parts.filter((p) => p).join(' ');
}
