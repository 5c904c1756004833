// The page-wide registry of agent runs kept alive when their task is left: one entry per task, shared
// by every page. A run's stream goes on being read and stored while its entry exists; pages subscribe
// to mark running tasks in the left pane.

export interface BackgroundTaskEntry {
  taskId: string;
  sessionId: string;
  abortController: AbortController;
  isRunning: boolean;
  prompt: string;
  startedAt: number;
}

type Listener = (entries: BackgroundTaskEntry[]) => void;

const REMOVE_AFTER_END_MS = 1000;

const entries = new Map<string, BackgroundTaskEntry>();
const listeners = new Set<Listener>();

function notify(): void {
  const list = [...entries.values()];
  for (const listener of listeners) listener(list);
}

/** Stores the entry (replacing one of the same task) with `startedAt` now. */
export function addBackgroundTask(entry: Omit<BackgroundTaskEntry, 'startedAt'>): void {
  entries.set(entry.taskId, { ...entry, startedAt: Date.now() });
  console.log('[BackgroundTasks] Added:', entry.taskId);
  notify();
}

export function removeBackgroundTask(taskId: string): void {
  if (entries.delete(taskId)) notify();
}

export const getBackgroundTask = (taskId: string): BackgroundTaskEntry | undefined => entries.get(taskId);
export const listBackgroundTasks = (): BackgroundTaskEntry[] => [...entries.values()];

/** Sets the flag of an existing entry; an entry marked ended is removed a second later. */
export function setBackgroundTaskRunning(taskId: string, running: boolean): void {
  const entry = entries.get(taskId);
  if (!entry) return;
  entry.isRunning = running;
  notify();
  if (!running) {
    setTimeout(() => {
      if (entries.get(taskId) === entry && !entry.isRunning) removeBackgroundTask(taskId);
    }, REMOVE_AFTER_END_MS);
  }
}

/** Calls `listener` with the current entries at once and after every change; returns the unsubscribe. */
export function subscribeBackgroundTasks(listener: Listener): () => void {
  listeners.add(listener);
  listener(listBackgroundTasks());
  return () => {
    listeners.delete(listener);
  };
}

export function runningTaskIdsOf(list: Pick<BackgroundTaskEntry, 'taskId' | 'isRunning'>[]): string[] {
  return list.filter((e) => e.isRunning).map((e) => e.taskId);
}
