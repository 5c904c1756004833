import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { NewFile, NewMessage } from '../data/types';
import { processStream } from './processStream';
import { recordingDisplay, streamReply } from './testing';

const stored = vi.hoisted(() => ({
  messages: [] as NewMessage[],
  files: [] as NewFile[],
  outcomes: [] as unknown[][],
}));
vi.mock('../data/services', () => ({
  createMessages: async (rows: { message: NewMessage }[]) => void stored.messages.push(...rows.map((r) => r.message)),
  createFile: async (f: NewFile) => void stored.files.push(f),
  recordTaskOutcome: async (...args: unknown[]) => void stored.outcomes.push(args),
}));

const retryable = (code: string) => ({
  type: 'error',
  message: 'busy',
  error: { code, category: 'provider', retryable: true, userMessageKey: 'temporaryUnavailable' },
});

function run(events: Parameters<typeof streamReply>[0], { attempt = 0, maxRetries = 1, active = true } = {}) {
  const display = recordingDisplay(active);
  const abort = new AbortController();
  const outcome = processStream(streamReply(events), {
    taskId: 't1',
    abort,
    retry: { attempt, maxRetries },
    display,
    serverSessionId: () => 'sess-1',
  });
  return { display, abort, outcome };
}

beforeEach(() => {
  stored.messages = [];
  stored.files = [];
  stored.outcomes = [];
});

describe('processStream', () => {
  it('shows and stores a whole run, with produced files and the outcome', async () => {
    const { display, outcome } = run([
      { type: 'session', sessionId: 'sess-1' },
      { type: 'text_delta', messageId: 'm1', delta: 'Hel' },
      { type: 'text_delta', messageId: 'm1', delta: 'lo' },
      { type: 'text_final', messageId: 'm1', content: 'Hello' },
      { type: 'tool_use', id: 'u1', name: 'Write', input: { file_path: '/s/result.md', content: '# R' } },
      { type: 'tool_result', toolUseId: 'u1', output: 'ok' },
      { type: 'result', subtype: 'success', cost: 0.01, duration: 900 },
      { type: 'done' },
    ]);
    expect(await outcome).toEqual({ kind: 'done' });
    expect(display.shown.map((m) => m.type)).toEqual(['text', 'tool_use', 'tool_result', 'result']);
    expect(display.shown[0]).toMatchObject({ content: 'Hello', isStreaming: false });
    expect(stored.messages.map((m) => m.type)).toEqual(['text', 'tool_use', 'tool_result', 'result']);
    expect(stored.messages[1]).toMatchObject({
      tool_name: 'Write',
      tool_use_id: 'u1',
      tool_input: '{"file_path":"/s/result.md","content":"# R"}',
    });
    expect(stored.files).toEqual([
      { task_id: 't1', name: 'result.md', type: 'document', path: '/s/result.md', preview: '# R' },
    ]);
    expect(stored.outcomes.at(-1)).toEqual(['t1', 'result', 0.01, 900, 'success']);
    expect(display.endRun).toHaveBeenCalled();
  });

  it.each([
    ['PROVIDER_TEMPORARY_UNAVAILABLE', 300],
    ['PROVIDER_MODEL_ROUTING_TRANSIENT', 1000],
  ])('asks for one re-send on a retryable %s, after %i ms, showing and storing nothing', async (code, delayMs) => {
    const { display, outcome } = run([{ type: 'session' }, retryable(code), { type: 'done' }]);
    expect(await outcome).toEqual({ kind: 'retry', delayMs });
    expect(display.shown).toEqual([]);
    expect(stored.messages).toEqual([]);
  });

  it('shows and stores a retryable error once the re-send is used up', async () => {
    const { display, outcome } = run([retryable('PROVIDER_TEMPORARY_UNAVAILABLE'), { type: 'done' }], { attempt: 1 });
    expect(await outcome).toEqual({ kind: 'done' });
    expect(display.shown).toHaveLength(1);
    expect(display.shown[0].type).toBe('error');
    expect(stored.messages.map((m) => m.type)).toEqual(['error']);
    expect(stored.messages[0].error_message).toContain('PROVIDER_TEMPORARY_UNAVAILABLE');
  });

  it('asks for the continuation when the agent stopped at its turn limit', async () => {
    const { outcome } = run([
      { type: 'text_final', content: 'part' },
      { type: 'result', subtype: 'error_max_turns' },
      { type: 'done' },
    ]);
    expect(await outcome).toEqual({ kind: 'auto_continue' });
    expect(stored.outcomes.at(-1)?.[4]).toBe('error_max_turns');
  });

  it.each([
    ['text', [{ type: 'text_final', content: 'answer' }, { type: 'done' }], 'success', false],
    ['nothing', [{ type: 'text_delta', messageId: 'a', delta: 'x' }, { type: 'done' }], 'error_during_execution', true],
  ])('closes a run with %s but no result', async (_, events, subtype, shown) => {
    const { display, outcome } = run(events);
    await outcome;
    expect(stored.messages.at(-1)).toMatchObject({ type: 'result', subtype });
    expect(display.shown.some((m) => m.type === 'result')).toBe(shown);
  });

  it('ends a reply cut before done with an error saying the connection ended', async () => {
    const { display, outcome } = run([{ type: 'text_final', content: 'partial' }]);
    expect(await outcome).toEqual({ kind: 'done' });
    expect(stored.messages.at(-1)).toMatchObject({ type: 'error' });
    expect(stored.outcomes.at(-1)?.[1]).toBe('error');
    expect(display.shown.at(-1)?.type).toBe('error');
  });

  it('keeps the stored result of a reply cut after its result', async () => {
    await run([
      { type: 'text_final', content: 'x' },
      { type: 'result', subtype: 'success' },
    ]).outcome;
    expect(stored.messages.map((m) => m.type)).toEqual(['text', 'result']);
  });

  it('stores a background run without touching the screen', async () => {
    const { display, outcome } = run(
      [
        { type: 'text_final', messageId: 'm', content: 'bg' },
        { type: 'tool_use', id: 'q', name: 'AskUserQuestion', input: { questions: [] } },
        { type: 'done' },
      ],
      { active: false },
    );
    await outcome;
    expect(display.shown).toEqual([]);
    expect(display.pauseForQuestion).not.toHaveBeenCalled();
    expect(stored.messages.map((m) => m.type)).toEqual(['text', 'tool_use', 'result']);
  });

  it('pauses on a question: aborts, shows it and stores nothing of it', async () => {
    const fetchMock = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{}'));
    const questions = [{ question: 'Which?', options: [{ label: 'A' }] }];
    const { display, abort, outcome } = run([
      { type: 'tool_use', id: 'q', name: 'AskUserQuestion', input: { questions } },
      { type: 'done' },
    ]);
    expect(await outcome).toEqual({ kind: 'done' });
    expect(abort.signal.aborted).toBe(true);
    expect(display.pauseForQuestion).toHaveBeenCalledWith(expect.objectContaining({ toolUseId: 'q', questions }));
    expect(fetchMock).toHaveBeenCalledWith('http://localhost:2620/agent/stop/sess-1', { method: 'POST' });
    expect(stored.messages).toEqual([]);
    fetchMock.mockRestore();
  });

  it('keeps every row received before a stop, in order, once the aborted reading ends', async () => {
    const abort = new AbortController();
    const encoder = new TextEncoder();
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        for (let i = 0; i < 300; i++) {
          const event =
            i % 2
              ? { type: 'tool_result', toolUseId: `u${i}`, output: `out ${i}` }
              : { type: 'text', content: `t ${i}` };
          controller.enqueue(encoder.encode(`data: ${JSON.stringify(event)}\n`));
        }
        abort.signal.addEventListener('abort', () => controller.error(new DOMException('stopped', 'AbortError')));
      },
    });
    const display = recordingDisplay();
    const outcome = processStream(new Response(body), {
      taskId: 't1',
      abort,
      retry: { attempt: 0, maxRetries: 0 },
      display,
      serverSessionId: () => undefined,
    });
    await vi.waitFor(() => expect(display.shown).toHaveLength(300));
    abort.abort();
    await expect(outcome).rejects.toThrow('stopped');
    expect(stored.messages.map((m) => m.content ?? m.tool_output)).toEqual(
      Array.from({ length: 300 }, (_, i) => (i % 2 ? `out ${i}` : `t ${i}`)),
    );
  });
});
