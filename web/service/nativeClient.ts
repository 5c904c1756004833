// The shell's native HTTP client, loaded on first use; a failed load is retried by the next request.

export type FetchCall = (input: RequestInfo | URL, init?: RequestInit) => Promise<Response>;

let loading: Promise<FetchCall> | null = null;

export function loadNativeFetch(): Promise<FetchCall> {
  loading ??= import('../shell/http')
    .then((module) => module.nativeFetch as FetchCall)
    .catch((error: unknown) => {
      loading = null;
      throw error;
    });
  return loading;
}
