import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MessageRecord } from '../data/types';
import { startRestorePolling, STUCK_AFTER_POLLS } from './restorePolling';

const db = vi.hoisted(() => ({ status: 'running', rows: [] as Partial<MessageRecord>[] }));
vi.mock('../data/services', () => ({
  getTask: async () => ({ status: db.status }),
  listMessagesByTask: async () => db.rows,
}));

function target(abort: AbortController | null = new AbortController()) {
  return { taskId: 't', isActive: () => true, abort: () => abort, showRows: vi.fn(), end: vi.fn() };
}

const tick = () => vi.advanceTimersByTimeAsync(1000);

beforeEach(() => {
  vi.useFakeTimers();
  db.status = 'running';
  db.rows = [{ type: 'text' }];
});
afterEach(() => vi.useRealTimers());

describe('restore polling', () => {
  it('shows the stored rows until the task ends, then ends the run', async () => {
    const t = target();
    startRestorePolling(t);
    await tick();
    expect(t.showRows).toHaveBeenLastCalledWith(db.rows, false);
    db.status = 'completed';
    await tick();
    expect(t.showRows).toHaveBeenLastCalledWith(db.rows, true);
    expect(t.end).toHaveBeenCalledTimes(1);
    await tick();
    expect(t.showRows).toHaveBeenCalledTimes(2);
  });

  it('ends at once when the run was aborted', async () => {
    const abort = new AbortController();
    abort.abort();
    const t = target(abort);
    startRestorePolling(t);
    await tick();
    expect(t.end).toHaveBeenCalled();
    expect(t.showRows).not.toHaveBeenCalled();
  });

  it('gives up after five minutes without progress, but not while a tool waits for its result', async () => {
    const t = target();
    db.rows = [{ type: 'tool_use', tool_use_id: 'u' }];
    startRestorePolling(t);
    await vi.advanceTimersByTimeAsync(1000 * (STUCK_AFTER_POLLS + 5));
    expect(t.end).not.toHaveBeenCalled();
    db.rows = [
      { type: 'tool_use', tool_use_id: 'u' },
      { type: 'tool_result', tool_use_id: 'u' },
    ];
    await vi.advanceTimersByTimeAsync(1000 * (STUCK_AFTER_POLLS + 1));
    expect(t.end).toHaveBeenCalledTimes(1);
  });
});
