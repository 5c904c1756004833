import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FromReplyWorker, ToReplyWorker } from './replyMessages';

/** Loads the worker's script into this page with `reply` as the server's answer; gives what it posts. */
async function loadWorker(reply: (signal: AbortSignal) => Promise<Response>) {
  const posted: FromReplyWorker[] = [];
  let signal: AbortSignal | undefined;
  vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
    signal = init.signal ?? undefined;
    return reply(init.signal!);
  });
  vi.stubGlobal('postMessage', (message: FromReplyWorker) => posted.push(message));
  vi.resetModules();
  await import('./replyWorker');
  const send = (data: ToReplyWorker) => self.onmessage!({ data } as MessageEvent);
  const ended = () => vi.waitFor(() => expect(posted.at(-1)?.type).toMatch(/^(end|failed)$/));
  return { posted, send, ended, signal: () => signal };
}

afterEach(() => {
  vi.unstubAllGlobals();
  self.onmessage = null;
});

describe('the reply worker', () => {
  it('posts the head, then the bytes gathered into a few messages, then the end', async () => {
    const pieces = Array.from({ length: 300 }, (_, i) => `data: {"n":${i}}\n`);
    const worker = await loadWorker(async () => {
      const stream = new ReadableStream<Uint8Array>({
        start(controller) {
          for (const piece of pieces) controller.enqueue(new TextEncoder().encode(piece));
          controller.close();
        },
      });
      return new Response(stream, { status: 201, headers: { 'content-type': 'text/event-stream' } });
    });
    worker.send({ type: 'read', url: 'http://localhost:2620/agent', init: { method: 'POST' } });
    await worker.ended();
    const [first, ...rest] = worker.posted;
    expect(first).toMatchObject({ type: 'head', status: 201, headers: [['content-type', 'text/event-stream']] });
    expect(rest.at(-1)).toEqual({ type: 'end' });
    const bytes = rest.flatMap((m) => (m.type === 'bytes' ? [m.bytes] : []));
    expect(bytes.length).toBeLessThan(pieces.length / 10);
    expect(bytes.map((b) => new TextDecoder().decode(b)).join('')).toBe(pieces.join(''));
  });

  it("reports a failed request by the error's name and text, and aborts the request when told", async () => {
    const failing = await loadWorker(() => Promise.reject(new TypeError('Load failed')));
    failing.send({ type: 'read', url: 'http://localhost:2620/agent', init: {} });
    await failing.ended();
    expect(failing.posted).toEqual([{ type: 'failed', name: 'TypeError', message: 'Load failed' }]);

    const held = await loadWorker(
      (signal) =>
        new Promise((_, reject) =>
          signal.addEventListener('abort', () => reject(new DOMException('stopped', 'AbortError'))),
        ),
    );
    held.send({ type: 'read', url: 'http://localhost:2620/agent', init: {} });
    held.send({ type: 'abort' });
    await held.ended();
    expect(held.signal()?.aborted).toBe(true);
    expect(held.posted).toEqual([{ type: 'failed', name: 'AbortError', message: 'stopped' }]);
  });
});
