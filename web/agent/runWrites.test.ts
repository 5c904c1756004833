import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { NewMessage } from '../data/types';
import { createRunWriter } from './runWrites';

// Each call of the store is one transaction: the test keeps them as batches of contents.
const store = vi.hoisted(() => ({ batches: [] as string[][], log: [] as string[], refuse: '' }));
vi.mock('../data/services', () => ({
  createMessages: async (rows: { message: NewMessage; createdAt: string }[]) => {
    if (rows.some((r) => r.message.content === store.refuse)) throw new Error('refused');
    const contents = rows.map((r) => r.message.content ?? '');
    store.batches.push(contents);
    store.log.push(...contents);
  },
}));

/** A frame scheduler the test advances by hand. */
function manualFrames() {
  let pending: (() => void)[] = [];
  return {
    schedule: (work: () => void) => {
      pending.push(work);
      return () => (pending = pending.filter((w) => w !== work));
    },
    async frame() {
      const due = pending;
      pending = [];
      due.forEach((work) => work());
      await new Promise((resolve) => setTimeout(resolve, 0));
    },
  };
}

const row = (content: string): NewMessage => ({ task_id: 't1', type: 'text', content });

beforeEach(() => {
  store.batches = [];
  store.log = [];
  store.refuse = '';
});

describe('the writes of a run', () => {
  it('writes the rows of a frame as one batch, in order, with other writes in their places', async () => {
    const frames = manualFrames();
    const writer = createRunWriter(frames.schedule);
    writer.message(row('a'), 'x');
    writer.message(row('b'), 'x');
    writer.step(async () => void store.log.push('status'), 'x');
    writer.message(row('c'), 'x');
    expect(store.log).toEqual([]);
    await frames.frame();
    writer.message(row('d'), 'x');
    await frames.frame();
    expect(store.log).toEqual(['a', 'b', 'status', 'c', 'd']);
    expect(store.batches).toEqual([['a', 'b'], ['c'], ['d']]);
  });

  it('writes everything queued when the run ends, without waiting for a frame', async () => {
    const writer = createRunWriter(() => () => undefined);
    for (let i = 0; i < 500; i++) writer.message(row(String(i)), 'x');
    await writer.settled();
    expect(store.log).toEqual(Array.from({ length: 500 }, (_, i) => String(i)));
    expect(store.batches).toHaveLength(1);
  });

  it('loses only the row the store refuses, logged with its own text', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.refuse = 'bad';
    const writer = createRunWriter(() => () => undefined);
    writer.message(row('a'), 'Failed to save message:');
    writer.message(row('bad'), 'Failed to save final text message:');
    writer.message(row('c'), 'Failed to save message:');
    await writer.settled();
    expect(store.log).toEqual(['a', 'c']);
    expect(error).toHaveBeenCalledWith('Failed to save final text message:', expect.any(Error));
    error.mockRestore();
  });
});
