// The page-wide registry of agent runs kept alive when their task is left. The run client fills it;
// until it lands the registry holds no runs, and pages subscribe to it the same way.

export interface BackgroundTaskEntry {
  taskId: string;
  isRunning: boolean;
}

type Listener = (entries: BackgroundTaskEntry[]) => void;

const entries: BackgroundTaskEntry[] = [];
const listeners = new Set<Listener>();

/** Calls `listener` with the current entries at once and after every change; returns the unsubscribe. */
export function subscribeBackgroundTasks(listener: Listener): () => void {
  listeners.add(listener);
  listener([...entries]);
  return () => listeners.delete(listener);
}

export function runningTaskIdsOf(list: BackgroundTaskEntry[]): string[] {
  return list.filter((e) => e.isRunning).map((e) => e.taskId);
}
