// Reads a reply body of "data: " lines as the events it carries.
import type { AgentStreamEvent } from './events';
import { nextFrame } from './frames';

const PREFIX = 'data: ';

/** The event of one complete line, or null for a line without the prefix or with bad JSON. */
export function parseEventLine(line: string): AgentStreamEvent | null {
  if (!line.startsWith(PREFIX)) return null;
  try {
    const value: unknown = JSON.parse(line.slice(PREFIX.length));
    if (value === null || typeof value !== 'object' || typeof (value as { type?: unknown }).type !== 'string')
      return null;
    return value as AgentStreamEvent;
  } catch {
    return null;
  }
}

/** Splits streamed text at line feeds; keeps the partial last line until more text arrives. */
export class LineSplitter {
  private buffer = '';

  push(text: string): string[] {
    // Only the first line is joined to what was kept: joining the whole text first copied every piece.
    const lines = text.split('\n');
    lines[0] = this.buffer + lines[0];
    this.buffer = lines.pop() ?? '';
    return lines;
  }
}

/** How a long reading gives the page its turns: at most `sliceMs` of reading between two turns. */
export interface ReadingPace {
  sliceMs: number;
  now(): number;
  /** Resolves later, once the page had its turn (to draw a frame, to take input). */
  turn(): Promise<void>;
}

/**
 * A fast reply comes in chunks of thousands of events once the page falls behind, or in many small
 * chunks queued while the page was busy, whose reads then resolve without the page getting a turn: read
 * in one go, they held the page for a frame's time or more. Reading pauses until the page's next frame
 * after every 8 ms of its own work, within a chunk or across chunks; the time spent waiting for the
 * next chunk is not reading and does not count.
 */
const PAGE_PACE: ReadingPace = { sliceMs: 8, now: () => performance.now(), turn: nextFrame };

/**
 * A chunk's bytes are turned into text and lines a piece at a time: a chunk of megabytes, decoded and
 * split whole, held the page for tens of milliseconds before its first event.
 */
const PIECE_BYTES = 64 * 1024;

/**
 * The events of a reply body in arrival order. Bad lines are skipped; a reply without a body
 * raises "No response body". The caller stops early by breaking out of the loop (the reader is
 * then cancelled). Reading, the caller's handling of each event included, gives the page a turn after
 * every `pace.sliceMs` of it.
 */
export async function* readEvents(response: Response, pace: ReadingPace = PAGE_PACE): AsyncGenerator<AgentStreamEvent> {
  if (!response.body) throw new Error('No response body');
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  const splitter = new LineSplitter();
  let sliceStart = pace.now();
  try {
    for (;;) {
      const waitStart = pace.now();
      const { done, value } = await reader.read();
      if (done) break;
      sliceStart += pace.now() - waitStart;
      for (let at = 0; at < value.length; at += PIECE_BYTES) {
        const piece = value.subarray(at, at + PIECE_BYTES);
        for (const line of splitter.push(decoder.decode(piece, { stream: true }))) {
          const event = parseEventLine(line);
          if (event) yield event;
          if (pace.now() - sliceStart >= pace.sliceMs) {
            await pace.turn();
            sliceStart = pace.now();
          }
        }
      }
    }
  } finally {
    reader.cancel().catch(() => undefined);
  }
}
