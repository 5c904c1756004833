// `nativeFetch`: the web fetch over the shell's native HTTP client, for addresses the page itself may
// not reach. Only the addresses of the client's scope are allowed; the shell refuses the others before
// any traffic. The five commands:
//   http:fetch             {url, method, headers: [[name, value]…], body: base64|null,
//                           connectTimeout?, maxRedirections?}            -> {rid}
//   http:fetch_send        {rid} -> {status, statusText, url, headers: [[name, value]…], rid}
//   http:fetch_read_body   {rid} -> {data: base64, done}   (empty data, not done: nothing yet)
//   http:fetch_cancel      {rid} -> true
//   http:fetch_cancel_body {rid} -> true
import { base64ToBytes, bytesToBase64 } from './base64';
import { invoke } from './ipc';

export interface NativeFetchInit extends RequestInit {
  /** Milliseconds to wait for the connection. */
  connectTimeout?: number;
  /** 0 answers a redirect as it is; the shell's default follows up to 20. */
  maxRedirections?: number;
}

interface FetchHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

interface BodyChunk {
  data: string;
  done: boolean;
}

const NULL_BODY_STATUS = new Set([204, 205, 304]);

/** What a request stopped by `signal` fails with, as a fetch does: the signal's reason, else an "AbortError". */
export function abortError(signal?: AbortSignal | null): unknown {
  return signal?.reason ?? new DOMException('The operation was aborted.', 'AbortError');
}

// A failure of the request itself, shaped like the web fetch's.
function failure(error: unknown): TypeError {
  return new TypeError(typeof error === 'string' ? error : error instanceof Error ? error.message : String(error));
}

async function requestBody(request: Request): Promise<string | null> {
  if (request.method === 'GET' || request.method === 'HEAD' || request.body === null) return null;
  return bytesToBase64(new Uint8Array(await request.arrayBuffer()));
}

function bodyStream(rid: number, signal?: AbortSignal | null): ReadableStream<Uint8Array> {
  let finished = false;
  const cancel = () => {
    if (finished) return;
    finished = true;
    void invoke('http:fetch_cancel_body', { rid }).catch(() => undefined);
  };
  return new ReadableStream<Uint8Array>({
    start(controller) {
      signal?.addEventListener(
        'abort',
        () => {
          if (finished) return;
          cancel();
          controller.error(abortError(signal));
        },
        { once: true },
      );
    },
    async pull(controller) {
      while (!finished) {
        let chunk: BodyChunk;
        try {
          chunk = await invoke<BodyChunk>('http:fetch_read_body', { rid });
        } catch (error) {
          if (finished) return;
          finished = true;
          controller.error(failure(error));
          return;
        }
        if (finished) return;
        if (chunk.done) finished = true;
        if (chunk.data) controller.enqueue(base64ToBytes(chunk.data));
        if (chunk.done) controller.close();
        if (chunk.data || chunk.done) return;
      }
    },
    cancel,
  });
}

/**
 * Sends a request through the shell's HTTP client and answers with a web `Response` whose body
 * streams as the chunks arrive. The abort signal cancels the request, or the body read once the
 * response is there.
 */
export async function nativeFetch(input: RequestInfo | URL, init: NativeFetchInit = {}): Promise<Response> {
  const { connectTimeout, maxRedirections, ...requestInit } = init;
  const request = new Request(input, requestInit);
  const signal = init.signal ?? null;
  if (signal?.aborted) throw abortError(signal);

  let rid: number;
  try {
    ({ rid } = await invoke<{ rid: number }>('http:fetch', {
      url: request.url,
      method: request.method,
      headers: [...request.headers.entries()],
      body: await requestBody(request),
      ...(connectTimeout === undefined ? {} : { connectTimeout }),
      ...(maxRedirections === undefined ? {} : { maxRedirections }),
    }));
  } catch (error) {
    throw failure(error);
  }

  const cancelRequest = () => void invoke('http:fetch_cancel', { rid }).catch(() => undefined);
  if (signal?.aborted) {
    cancelRequest();
    throw abortError(signal);
  }
  signal?.addEventListener('abort', cancelRequest, { once: true });
  let head: FetchHead;
  try {
    head = await invoke<FetchHead>('http:fetch_send', { rid });
  } catch (error) {
    throw signal?.aborted ? abortError(signal) : failure(error);
  } finally {
    signal?.removeEventListener('abort', cancelRequest);
  }

  const withoutBody = NULL_BODY_STATUS.has(head.status) || request.method === 'HEAD';
  if (withoutBody) void invoke('http:fetch_cancel_body', { rid }).catch(() => undefined);
  const response = new Response(withoutBody ? null : bodyStream(rid, signal), {
    status: head.status,
    statusText: head.statusText,
    headers: head.headers,
  });
  Object.defineProperty(response, 'url', { value: head.url });
  return response;
}
