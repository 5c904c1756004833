import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  addBackgroundTask,
  getBackgroundTask,
  listBackgroundTasks,
  removeBackgroundTask,
  setBackgroundTaskRunning,
  subscribeBackgroundTasks,
} from './backgroundRuns';

const entry = (taskId: string) => ({
  taskId,
  sessionId: 's',
  abortController: new AbortController(),
  isRunning: true,
  prompt: 'p',
});

describe('background run registry', () => {
  afterEach(() => {
    vi.useRealTimers();
    for (const e of listBackgroundTasks()) removeBackgroundTask(e.taskId);
  });

  it('notifies at once and on change, one entry per task', () => {
    const seen: string[][] = [];
    const stop = subscribeBackgroundTasks((list) => seen.push(list.map((e) => e.taskId)));
    addBackgroundTask(entry('a'));
    addBackgroundTask({ ...entry('a'), prompt: 'second' });
    stop();
    addBackgroundTask(entry('b'));
    expect(seen).toEqual([[], ['a'], ['a']]);
    expect(getBackgroundTask('a')?.prompt).toBe('second');
  });

  it('removes an ended entry a second later', () => {
    vi.useFakeTimers();
    addBackgroundTask(entry('a'));
    setBackgroundTaskRunning('a', false);
    expect(getBackgroundTask('a')?.isRunning).toBe(false);
    vi.advanceTimersByTime(1000);
    expect(getBackgroundTask('a')).toBeUndefined();
  });
});
