// Test support for the run client: reply bodies made of events and a display that records calls.
import { vi } from 'vitest';
import type { AgentMessage, AgentStreamEvent } from './events';
import type { RunDisplay } from './runDisplay';

export function streamReply(events: (AgentStreamEvent | string)[], init?: ResponseInit): Response {
  const text = events.map((e) => (typeof e === 'string' ? e : `data: ${JSON.stringify(e)}`)).join('\n') + '\n';
  return new Response(text, { headers: { 'content-type': 'text/event-stream' }, ...init });
}

/** A reply body that delivers exactly these chunks of bytes, one read each. */
export function chunkedBody(chunks: Uint8Array[]): Response {
  const stream = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      controller.close();
    },
  });
  return new Response(stream);
}

export function recordingDisplay(active = true) {
  const shown: AgentMessage[] = [];
  const display: RunDisplay & { shown: AgentMessage[] } = {
    shown,
    isActive: () => active,
    setServerSessionId: vi.fn(),
    setProgress: vi.fn(),
    append: (m) => shown.push(m),
    applyTextDelta: (messageId, delta) => {
      const last = shown.at(-1);
      if (last?.isStreaming && last.messageId === messageId) last.content += delta;
      else shown.push({ type: 'text', messageId, content: delta, isStreaming: true });
    },
    applyTextFinal: (messageId, content) => {
      const found = shown.find((m) => m.messageId === messageId);
      if (found) Object.assign(found, { content, isStreaming: false });
      else shown.push({ type: 'text', messageId, content });
    },
    clearStreaming: () => shown.forEach((m) => (m.isStreaming = false)),
    setPendingPermission: vi.fn(),
    pauseForQuestion: vi.fn(),
    endRun: vi.fn(),
  };
  return display;
}
