import { describe, expect, it, vi } from 'vitest';
import type { AgentStreamEvent } from './events';
import { LineSplitter, parseEventLine, readEvents, type ReadingPace } from './streamReader';
import { chunkedBody } from './testing';

function bodyOf(chunks: string[]): Response {
  const encoder = new TextEncoder();
  return chunkedBody(chunks.map((chunk) => encoder.encode(chunk)));
}

async function collect(response: Response) {
  const events: AgentStreamEvent[] = [];
  for await (const event of readEvents(response)) events.push(event);
  return events;
}

describe('stream reader', () => {
  it.each([
    ['data: {"type":"done"}', { type: 'done' }],
    ['data:{"type":"done"}', null],
    ['event: {"type":"done"}', null],
    ['data: {not json', null],
    ['data: {"no":"type"}', null],
    ['', null],
  ])('line %j', (line, expected) => {
    expect(parseEventLine(line)).toEqual(expected);
  });

  it('keeps a partial line until its line feed arrives', () => {
    const splitter = new LineSplitter();
    expect(splitter.push('data: {"ty')).toEqual([]);
    expect(splitter.push('pe":"a"}\ndata: x')).toEqual(['data: {"type":"a"}']);
    expect(splitter.push('\n')).toEqual(['data: x']);
  });

  it('reads events split across chunks and multi-byte characters, skipping bad lines', async () => {
    const text = 'data: {"type":"text","content":"你好"}\n: ping\ndata: broken\ndata: {"type":"done"}\n';
    const bytes = new TextEncoder().encode(text);
    // Cut inside the first Chinese character so the decoder must hold its bytes.
    const cut = new TextEncoder().encode(text.slice(0, text.indexOf('你'))).length + 1;
    const stream = new ReadableStream<Uint8Array>({
      start(c) {
        c.enqueue(bytes.slice(0, cut));
        c.enqueue(bytes.slice(cut));
        c.close();
      },
    });
    expect(await collect(new Response(stream))).toEqual([{ type: 'text', content: '你好' }, { type: 'done' }]);
  });

  it('ignores a last line without line feed and fails on a missing body', async () => {
    expect(await collect(bodyOf(['data: {"type":"a"}\ndata: {"type":"b"}']))).toEqual([{ type: 'a' }]);
    await expect(collect(new Response(null))).rejects.toThrow('No response body');
  });

  it.each([
    ['one chunk of twelve events', 1, 0, 4],
    // Chunks queued while the page was busy: each read resolves at once, with no turn in between.
    ['twelve queued chunks of one event', 12, 0, 4],
    // Waiting for the network is not reading: it brings no extra turn.
    ['twelve chunks of one event, each waited for', 12, 50, 4],
  ])('gives the page a turn after every slice of reading: %s', async (_, chunks, waitMs, turnsExpected) => {
    // Each event's handling takes 3 ms on this clock: an 8 ms slice holds three of them.
    const types = Array.from({ length: 12 }, (_, i) => `e${i}`);
    const lines = types.map((type) => `data: {"type":"${type}"}\n`);
    const size = lines.length / chunks;
    const encoder = new TextEncoder();
    const body = Array.from({ length: chunks }, (_, i) =>
      encoder.encode(lines.slice(i * size, (i + 1) * size).join('')),
    );
    let now = 0;
    // Pulled only while a read waits: the wait for each chunk moves the clock.
    const stream = new ReadableStream<Uint8Array>(
      {
        pull(c) {
          now += waitMs;
          const chunk = body.shift();
          if (chunk) c.enqueue(chunk);
          else c.close();
        },
      },
      { highWaterMark: 0 },
    );
    let turns = 0;
    const pace: ReadingPace = { sliceMs: 8, now: () => now, turn: async () => void turns++ };
    const events: string[] = [];
    for await (const event of readEvents(new Response(stream), pace)) {
      events.push(event.type);
      now += 3;
    }
    expect(events).toEqual(types);
    expect(turns).toBe(turnsExpected);
  });

  it('gives the page its turns while a chunk of megabytes is decoded, not only after', async () => {
    // Decoding costs 10 ms a megabyte on this clock; handling an event, 0.01 ms.
    const lines = Array.from({ length: 20_000 }, (_, i) => `data: {"type":"e","n":${i},"pad":"${'x'.repeat(80)}"}\n`);
    let now = 0;
    const decode = TextDecoder.prototype.decode;
    const spy = vi.spyOn(TextDecoder.prototype, 'decode').mockImplementation(function (
      this: TextDecoder,
      input,
      options,
    ) {
      now += ((input as Uint8Array | undefined)?.byteLength ?? 0) / 100_000;
      return decode.call(this, input, options);
    });
    let longest = 0;
    let since = 0;
    const pace: ReadingPace = {
      sliceMs: 8,
      now: () => now,
      turn: async () => {
        longest = Math.max(longest, now - since);
        since = now;
      },
    };
    let count = 0;
    try {
      for await (const _ of readEvents(bodyOf([lines.join('')]), pace)) {
        count++;
        now += 0.01;
      }
    } finally {
      spy.mockRestore();
    }
    expect(count).toBe(lines.length);
    expect(longest).toBeGreaterThan(0);
    expect(longest).toBeLessThan(9);
  });
});
