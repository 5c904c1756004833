// Streamed replies (the agent's event streams) fetched in the program's window by a worker. The
// window's web view keeps the pieces of a reply that arrive while the page is busy in a buffer it grows
// one piece at a time, at a cost growing with the buffer: a fast reply of tens of thousands of events
// held the page for seconds at a time. A worker reads as the pieces arrive and hands the page a few
// larger ones per frame. Elsewhere (a browser) the page fetches the reply itself.
import { abortError } from '../shell/http';
import { isDesktopShell } from '../shell/ipc';
import type { Fetcher } from './http';
import type { FromReplyWorker, ToReplyWorker } from './replyMessages';

/**
 * Fetches `url` in a worker of its own; the reply's body is the worker's bytes as they come. As with a
 * fetch, an abort also ends a reply received whole but not read yet: its unread rest is dropped.
 */
export function fetchInWorker(url: string, init: RequestInit, worker: Worker): Promise<Response> {
  const { signal, ...request } = init;
  const send = (message: ToReplyWorker) => worker.postMessage(message);
  return new Promise<Response>((resolve, reject) => {
    let body: ReadableStreamDefaultController<Uint8Array> | null = null;
    let delivering = true;
    // Raises `error` in the body, or rejects the reply not come yet; closes the body without one.
    const end = (error?: unknown) => {
      delivering = false;
      worker.terminate();
      if (!body) {
        if (error !== undefined) reject(error);
        return;
      }
      try {
        if (error === undefined) body.close();
        else body.error(error);
      } catch {
        // the body was cancelled by its reader
      }
    };
    if (signal?.aborted) return end(abortError());
    signal?.addEventListener(
      'abort',
      () => {
        send({ type: 'abort' });
        end(abortError());
      },
      { once: true },
    );
    worker.onmessage = (event: MessageEvent<FromReplyWorker>) => {
      const message = event.data;
      if (!delivering) return;
      if (message.type === 'head') {
        const stream = new ReadableStream<Uint8Array>({
          start: (controller) => void (body = controller),
          // The reader went away (a run ended early): the request ends with it.
          cancel: () => {
            delivering = false;
            send({ type: 'abort' });
            worker.terminate();
          },
        });
        const { status, statusText, headers } = message;
        resolve(new Response(stream, { status, statusText, headers }));
      } else if (message.type === 'bytes') body?.enqueue(message.bytes);
      else if (message.type === 'end') end();
      else end(Object.assign(new Error(message.message), { name: message.name }));
    };
    worker.onerror = (event) => end(new Error(event.message || 'Load failed'));
    send({ type: 'read', url, init: request });
  });
}

/** The fetch of a streamed reply: through a worker in the program's window, the page's own elsewhere. */
export const fetchReply: Fetcher = (url, init) =>
  isDesktopShell() && typeof Worker === 'function'
    ? fetchInWorker(url, init, new Worker(new URL('./replyWorker.ts', import.meta.url), { type: 'module' }))
    : fetch(url, init);
