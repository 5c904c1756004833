import { describe, expect, it } from 'vitest';
import { isAbortError } from '../service/localApi';
import type { FromReplyWorker, ToReplyWorker } from './replyMessages';
import { fetchInWorker } from './replyReader';

/** A worker the test answers for. */
class FakeWorker {
  sent: ToReplyWorker[] = [];
  terminated = false;
  onmessage: ((event: MessageEvent<FromReplyWorker>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  postMessage(message: ToReplyWorker) {
    this.sent.push(message);
  }
  terminate() {
    this.terminated = true;
  }
  reply(...messages: FromReplyWorker[]) {
    for (const data of messages) this.onmessage?.({ data } as MessageEvent<FromReplyWorker>);
  }
}

const encode = (text: string) => new TextEncoder().encode(text);
const head: FromReplyWorker = {
  type: 'head',
  status: 200,
  statusText: 'OK',
  headers: [['content-type', 'text/event-stream']],
};

function start(init: RequestInit = {}) {
  const worker = new FakeWorker();
  const reply = fetchInWorker('http://localhost:2620/agent', init, worker as unknown as Worker);
  return { worker, reply };
}

describe('a reply fetched in a worker', () => {
  it('asks for the request without its signal and hands over status, headers and bytes in order', async () => {
    const { worker, reply } = start({ method: 'POST', body: '{}', signal: new AbortController().signal });
    expect(worker.sent).toEqual([
      { type: 'read', url: 'http://localhost:2620/agent', init: { method: 'POST', body: '{}' } },
    ]);
    worker.reply(head, { type: 'bytes', bytes: encode('data: 1\n') }, { type: 'bytes', bytes: encode('data: 2\n') });
    const response = await reply;
    expect([response.status, response.headers.get('content-type')]).toEqual([200, 'text/event-stream']);
    worker.reply({ type: 'end' });
    expect(await response.text()).toBe('data: 1\ndata: 2\n');
    expect(worker.terminated).toBe(true);
  });

  it("fails with the reading's own error, before the reply or in its body", async () => {
    const early = start();
    early.worker.reply({ type: 'failed', name: 'TypeError', message: 'Load failed' });
    await expect(early.reply).rejects.toMatchObject({ name: 'TypeError', message: 'Load failed' });

    const late = start();
    late.worker.reply(head, { type: 'bytes', bytes: encode('data: 1\n') });
    const body = (await late.reply).body!.getReader();
    expect(new TextDecoder().decode((await body.read()).value)).toBe('data: 1\n');
    late.worker.reply({ type: 'failed', name: 'TypeError', message: 'Connection reset' });
    await expect(body.read()).rejects.toThrow('Connection reset');
    expect(late.worker.terminated).toBe(true);
  });

  it('ends the request when the run is stopped or its reader goes away', async () => {
    const stopped = new AbortController();
    const before = start({ signal: AbortSignal.abort() });
    await expect(before.reply).rejects.toSatisfy(isAbortError);
    expect(before.worker.sent).toEqual([]);

    // A reply come whole but not read yet is dropped too, as a fetch's would be.
    const during = start({ signal: stopped.signal });
    during.worker.reply(
      head,
      { type: 'bytes', bytes: encode('data: 1\n') },
      { type: 'bytes', bytes: encode('data: 2\n') },
      { type: 'end' },
    );
    const reader = (await during.reply).body!.getReader();
    expect(new TextDecoder().decode((await reader.read()).value)).toBe('data: 1\n');
    stopped.abort();
    await expect(reader.read()).rejects.toSatisfy(isAbortError);
    expect(during.worker.terminated).toBe(true);

    const dropped = start();
    dropped.worker.reply(head);
    await (await dropped.reply).body!.cancel();
    expect(dropped.worker.sent.at(-1)).toEqual({ type: 'abort' });
    expect(dropped.worker.terminated).toBe(true);
    dropped.worker.reply({ type: 'bytes', bytes: encode('late') }, { type: 'end' });
  });
});
