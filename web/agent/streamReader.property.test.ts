import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { readEvents } from './streamReader';
import { chunkedBody } from './testing';

// More runs by hand: STREAM_PROPERTY_RUNS=100000 npx vitest run agent/streamReader.property.test.ts
const numRuns = Number(process.env.STREAM_PROPERTY_RUNS ?? 200);
const seed = process.env.STREAM_PROPERTY_SEED ? Number(process.env.STREAM_PROPERTY_SEED) : 27;

/** A reply body that delivers `bytes` cut at the given offsets. */
function bodyOf(bytes: Uint8Array, cuts: number[]): Response {
  const points = [...new Set(cuts.map((cut) => cut % (bytes.length + 1)))].sort((a, b) => a - b);
  const ends = [...points, bytes.length];
  return chunkedBody(ends.map((end, i) => bytes.slice(i === 0 ? 0 : ends[i - 1], end)));
}

async function collect(response: Response) {
  const events = [];
  for await (const event of readEvents(response)) events.push(event);
  return events;
}

const text = fc.string({ unit: 'binary', maxLength: 30 });
const event = fc.record(
  { type: fc.oneof(fc.constantFrom('session', 'text_delta', 'done'), text), content: text, n: fc.integer() },
  { requiredKeys: ['type'] },
);
// What a server may put between events: blank lines and comments.
const filler = fc.constantFrom('', ': ping', 'event: message', 'id: 7');
const cuts = fc.array(fc.nat(), { maxLength: 12 });

describe('stream reader properties', () => {
  it('gives the same events however a valid stream is cut into chunks', async () => {
    await fc.assert(
      fc.asyncProperty(
        fc.array(fc.tuple(event, fc.array(filler, { maxLength: 2 })), { maxLength: 8 }),
        cuts,
        async (items, at) => {
          const body = items.map(([e, extra]) => [`data: ${JSON.stringify(e)}`, ...extra].join('\n') + '\n').join('');
          const events = await collect(bodyOf(new TextEncoder().encode(body), at));
          expect(events).toEqual(items.map(([e]) => e));
        },
      ),
      { numRuns, seed },
    );
  });

  it('never throws on arbitrary text and yields only what "data: " lines hold', async () => {
    const line = fc.oneof(
      text,
      text.map((t) => `data: ${t}`),
      event.map((e) => `data: ${JSON.stringify(e)}`),
      event.map((e) => `data:${JSON.stringify(e)}`),
    );
    await fc.assert(
      fc.asyncProperty(
        fc.array(line, { maxLength: 10 }),
        fc.constantFrom('\n', '\r\n'),
        cuts,
        async (lines, eol, at) => {
          const body = lines.join(eol);
          const events = await collect(bodyOf(new TextEncoder().encode(body), at));
          // Every event is the JSON of a complete line that starts with "data: ", in order.
          const complete = body.split('\n').slice(0, -1);
          const candidates = complete.filter((l) => l.startsWith('data: ')).map((l) => l.slice('data: '.length));
          let next = 0;
          for (const got of events) {
            while (next < candidates.length && !sameJson(candidates[next], got)) next += 1;
            expect(next, `event ${JSON.stringify(got)} comes from no "data: " line`).toBeLessThan(candidates.length);
            next += 1;
          }
        },
      ),
      { numRuns, seed },
    );
  });
});

function sameJson(payload: string, value: unknown): boolean {
  try {
    return JSON.stringify(JSON.parse(payload)) === JSON.stringify(value);
  } catch {
    return false;
  }
}
