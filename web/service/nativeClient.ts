// The shell's native HTTP client, loaded on first use. The typed shell client may not be part of every
// build; when its module is absent the loader fails and `appFetch` falls back to the web view's fetch.

export type FetchCall = (input: RequestInfo | URL, init?: RequestInit) => Promise<Response>;

interface ShellHttpModule {
  nativeFetch: FetchCall;
}

const shellHttp = import.meta.glob<ShellHttpModule>('../shell/http.ts');

let loading: Promise<FetchCall> | null = null;

export function loadNativeFetch(): Promise<FetchCall> {
  loading ??= (async () => {
    const load = shellHttp['../shell/http.ts'];
    if (!load) throw new Error('The native HTTP client is not available');
    const module = await load();
    return module.nativeFetch;
  })().catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}
