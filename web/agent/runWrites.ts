// The writes of one reply stream, kept in the order the stream made them and carried out once per
// animation frame: the message rows queued since the last frame go in as one insert (one transaction),
// and the writes queued between them (task status, produced files) run in their places. A failed
// write is logged with its own text and never stops the others.
import { createMessages } from '../data/services';
import type { NewMessage } from '../data/types';
import { nowIso } from '../data/time';
import { atNextFrame } from './frames';

type Entry =
  | { kind: 'message'; message: NewMessage; createdAt: string; failureText: string }
  | { kind: 'step'; run: () => Promise<unknown>; failureText: string };

export interface RunWriter {
  /** Queues a message row; it is stored with the time it was queued. */
  message(message: NewMessage, failureText: string): void;
  /** Queues another write, made after every row queued before it. */
  step(run: () => Promise<unknown>, failureText: string): void;
  /** Writes everything queued so far, now; resolves once it is all written (or logged as failed). */
  settled(): Promise<void>;
}

type Scheduler = (work: () => void) => () => void;

async function writeRows(entries: Extract<Entry, { kind: 'message' }>[]): Promise<void> {
  const rows = entries.map(({ message, createdAt }) => ({ message, createdAt }));
  try {
    await createMessages(rows);
  } catch {
    // The batch is kept or lost as a whole: write its rows one by one, so a bad row loses only itself.
    for (const entry of entries) {
      await createMessages([{ message: entry.message, createdAt: entry.createdAt }]).catch((error: unknown) =>
        console.error(entry.failureText, error),
      );
    }
  }
}

async function writeInOrder(batch: Entry[]): Promise<void> {
  for (let i = 0; i < batch.length;) {
    const entry = batch[i];
    if (entry.kind === 'step') {
      await entry.run().catch((error: unknown) => console.error(entry.failureText, error));
      i += 1;
      continue;
    }
    let end = i;
    while (end < batch.length && batch[end].kind === 'message') end += 1;
    await writeRows(batch.slice(i, end) as Extract<Entry, { kind: 'message' }>[]);
    i = end;
  }
}

export function createRunWriter(schedule: Scheduler = atNextFrame): RunWriter {
  let queue: Entry[] = [];
  let writing: Promise<void> | null = null;
  let cancelFrame: (() => void) | null = null;

  /** Writes the queue as it stands; what is queued meanwhile waits for the next frame. */
  function flush(): Promise<void> {
    cancelFrame?.();
    cancelFrame = null;
    if (writing) return writing;
    const batch = queue;
    queue = [];
    writing = writeInOrder(batch).finally(() => {
      writing = null;
      if (queue.length > 0) later();
    });
    return writing;
  }

  function later() {
    if (!cancelFrame && !writing) cancelFrame = schedule(() => void flush());
  }

  function push(entry: Entry) {
    queue.push(entry);
    later();
  }

  return {
    message: (message, failureText) => push({ kind: 'message', message, createdAt: nowIso(), failureText }),
    step: (run, failureText) => push({ kind: 'step', run, failureText }),
    async settled() {
      while (writing || queue.length > 0) await flush();
    },
  };
}
