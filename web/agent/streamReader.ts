// Reads a reply body of "data: " lines as the events it carries.
import type { AgentStreamEvent } from './events';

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
    this.buffer += text;
    const lines = this.buffer.split('\n');
    this.buffer = lines.pop() ?? '';
    return lines;
  }
}

/**
 * The events of a reply body in arrival order. Bad lines are skipped; a reply without a body
 * raises "No response body". The caller stops early by breaking out of the loop (the reader is
 * then cancelled).
 */
export async function* readEvents(response: Response): AsyncGenerator<AgentStreamEvent> {
  if (!response.body) throw new Error('No response body');
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  const splitter = new LineSplitter();
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      for (const line of splitter.push(decoder.decode(value, { stream: true }))) {
        const event = parseEventLine(line);
        if (event) yield event;
      }
    }
  } finally {
    reader.cancel().catch(() => undefined);
  }
}
