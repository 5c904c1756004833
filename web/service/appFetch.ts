// The fetch router: local addresses and everything outside the shell go through the web view's fetch;
// other addresses inside the shell go through the native HTTP client.
import { loadNativeFetch, type FetchCall } from './nativeClient';
import { isInsideShell, SHELL_SCHEME } from './shellDetection';

const LOCAL_HOSTS = new Set(['localhost', '127.0.0.1']);

function urlText(input: RequestInfo | URL): string {
  if (typeof input === 'string') return input;
  if (input instanceof URL) return input.href;
  return input.url;
}

/** True when the request should use the web view's own fetch. */
export function usesWebViewFetch(url: string, insideShell: boolean): boolean {
  if (!insideShell) return true;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return true;
  }
  return LOCAL_HOSTS.has(parsed.hostname) || parsed.protocol === SHELL_SCHEME;
}

export async function appFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const url = urlText(input);
  if (usesWebViewFetch(url, isInsideShell())) {
    console.log('[Fetch] Using native fetch for:', url);
    return fetch(input, init);
  }
  let nativeFetch: FetchCall;
  try {
    nativeFetch = await loadNativeFetch();
  } catch (error) {
    console.warn('[Fetch] Native HTTP client unavailable, using the web view fetch:', error);
    return fetch(input, init);
  }
  console.log('[Fetch] Using the native HTTP client for:', url);
  return nativeFetch(input, init);
}
