import { beforeEach, describe, expect, it, vi } from 'vitest';
import { consumeStreamWithRetry } from './agentRequests';
import { CONTINUE_PROMPT, runWithOneContinuation } from './continuation';
import { fetchWithRetry } from './http';
import { recordingDisplay, streamReply } from './testing';

vi.mock('../data/services', () => ({
  createMessage: async () => undefined,
  createMessages: async () => undefined,
  createFile: async () => undefined,
  recordTaskOutcome: async () => undefined,
}));

const retryable = {
  type: 'error',
  message: 'x',
  error: {
    code: 'PROVIDER_TEMPORARY_UNAVAILABLE',
    category: 'provider',
    retryable: true,
    userMessageKey: 'temporaryUnavailable',
  },
};
const maxTurns = [
  { type: 'text_final', content: 'part' },
  { type: 'result', subtype: 'error_max_turns' },
  { type: 'done' },
];

function context() {
  return { taskId: 't', abort: new AbortController(), display: recordingDisplay(), serverSessionId: () => undefined };
}

beforeEach(() => vi.useRealTimers());

describe('re-sends and continuation', () => {
  it('re-sends once on a retryable error, then shows the second one', async () => {
    const replies = [streamReply([retryable, { type: 'done' }]), streamReply([retryable, { type: 'done' }])];
    const makeRequest = vi.fn(async () => replies.shift() as Response);
    const ctx = context();
    expect(await consumeStreamWithRetry(ctx, makeRequest)).toEqual({ kind: 'done' });
    expect(makeRequest).toHaveBeenCalledTimes(2);
    expect(ctx.display.shown.map((m) => m.type)).toEqual(['error']);
  });

  it('raises the status of a failed reply', async () => {
    await expect(consumeStreamWithRetry(context(), async () => new Response('no', { status: 503 }))).rejects.toThrow(
      'HTTP 503',
    );
  });

  it('sends exactly one continuation, even when that one also hits the turn limit', async () => {
    const prompts: string[] = [];
    const ctx = context();
    const send = (prompt: string) =>
      consumeStreamWithRetry(ctx, async () => {
        prompts.push(prompt);
        return streamReply(maxTurns);
      });
    await runWithOneContinuation(() => send('first'), send);
    expect(prompts).toEqual(['first', CONTINUE_PROMPT]);
    expect(CONTINUE_PROMPT).toBe('继续');
  });

  it('sends no continuation after a finished run', async () => {
    const next = vi.fn();
    await runWithOneContinuation(async () => ({ kind: 'done' }), next);
    expect(next).not.toHaveBeenCalled();
  });
});

describe('fetchWithRetry', () => {
  it.each([
    ['Failed to fetch', 3],
    ['connect ECONNREFUSED 127.0.0.1:2620', 3],
    ['Something else', 1],
  ])('a thrown %j is tried %i time(s)', async (message, calls) => {
    const fetchMock = vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error(message));
    await expect(fetchWithRetry('http://localhost:2620/agent', {}, 3, 1)).rejects.toThrow(message);
    expect(fetchMock).toHaveBeenCalledTimes(calls);
    fetchMock.mockRestore();
  });

  it('returns a reply with an error status without retrying', async () => {
    const fetchMock = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('', { status: 500 }));
    expect((await fetchWithRetry('http://localhost:2620/agent', {}, 3, 1)).status).toBe(500);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    fetchMock.mockRestore();
  });
});
