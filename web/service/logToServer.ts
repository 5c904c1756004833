// Ships the interface's own log records to the local API server's log. Errors and warnings go out at
// once; debug and info records are batched (5 records or 1000 ms). A record that cannot be sent is
// written to the console instead and never retried.
import { postLogRecord, type LogLevel, type LogRecord } from './debug';
import { toLogValue } from './logValue';

export interface StructuredLog {
  module?: string;
  event?: string;
  message: string;
  data?: unknown;
  error?: unknown;
}

export const BATCH_SIZE = 5;
export const FLUSH_DELAY_MS = 1000;

let queue: LogRecord[] = [];
let flushTimer: ReturnType<typeof setTimeout> | null = null;

function normalize(level: LogLevel, input: string | StructuredLog, data?: unknown): LogRecord {
  if (typeof input === 'string') {
    return data === undefined ? { level, message: input } : { level, message: input, data: toLogValue(data) };
  }
  const fields: Record<string, unknown> = {};
  for (const key of ['module', 'event', 'data', 'error'] as const)
    if (input[key] !== undefined) fields[key] = input[key];
  return Object.keys(fields).length === 0
    ? { level, message: input.message }
    : { level, message: input.message, data: toLogValue(fields) };
}

function fallback(record: LogRecord, error: unknown): void {
  const line = ['[FrontendDebug fallback]', record.message, record.data, error];
  if (record.level === 'error') console.error(...line);
  else if (record.level === 'warn') console.warn(...line);
  else if (record.level === 'info') console.info(...line);
  else console.log(...line);
}

async function send(record: LogRecord): Promise<void> {
  try {
    await postLogRecord(record);
  } catch (error) {
    fallback(record, error);
  }
}

/** Sends every queued record now, in parallel. */
export async function flushLogQueue(): Promise<void> {
  if (flushTimer !== null) {
    clearTimeout(flushTimer);
    flushTimer = null;
  }
  const batch = queue;
  queue = [];
  await Promise.all(batch.map(send));
}

export async function logToServer(level: LogLevel, input: string | StructuredLog, data?: unknown): Promise<void> {
  const record = normalize(level, input, data);
  if (level === 'error' || level === 'warn') return send(record);
  queue.push(record);
  if (queue.length >= BATCH_SIZE) return flushLogQueue();
  flushTimer ??= setTimeout(() => {
    flushTimer = null;
    void flushLogQueue();
  }, FLUSH_DELAY_MS);
}

/** Forgets queued records and the pending timer (tests). */
export function resetLogQueueForTests(): void {
  if (flushTimer !== null) clearTimeout(flushTimer);
  flushTimer = null;
  queue = [];
}
