// Following a run taken back from the background: its stream is read by the view that started it, so
// the view that reopened the task reads the stored rows every second until the run ends.
import { getTask, listMessagesByTask } from '../data/services';
import type { MessageRecord } from '../data/types';

export const POLL_INTERVAL_MS = 1000;
export const STUCK_AFTER_POLLS = 300;

const ENDED = ['completed', 'error', 'stopped'];

export interface RestoreTarget {
  taskId: string;
  isActive(): boolean;
  /** The run's abort handle; a missing or aborted one ends the polling. */
  abort(): AbortController | null;
  showRows(rows: MessageRecord[], ended: boolean): void;
  end(): void;
}

function waitsForResult(rows: MessageRecord[]): boolean {
  const results = new Set(rows.filter((r) => r.type === 'tool_result').map((r) => r.tool_use_id));
  return rows.some((r) => r.type === 'tool_use' && !results.has(r.tool_use_id));
}

/** Starts the polling; returns the function that stops it. */
export function startRestorePolling(target: RestoreTarget): () => void {
  let still = 0;
  let lastCount = -1;
  let busy = false;
  const timer = setInterval(async () => {
    if (busy) return;
    busy = true;
    try {
      await poll();
    } finally {
      busy = false;
    }
  }, POLL_INTERVAL_MS);
  const stop = () => clearInterval(timer);
  const finish = () => {
    stop();
    if (target.isActive()) target.end();
  };

  async function poll() {
    const abort = target.abort();
    if (!abort || abort.signal.aborted) return finish();
    let ended = false;
    try {
      ended = ENDED.includes(String((await getTask(target.taskId))?.status));
    } catch (error) {
      console.error('[useAgent] Failed to check task status:', error);
    }
    if (!target.isActive()) return ended ? stop() : undefined;
    try {
      const rows = await listMessagesByTask(target.taskId);
      target.showRows(rows, ended);
      if (ended) return finish();
      still = rows.length === lastCount && !waitsForResult(rows) ? still + 1 : 0;
      lastCount = rows.length;
      if (still >= STUCK_AFTER_POLLS) {
        console.warn('[useAgent] Task appears stuck, stopping poll after', still);
        finish();
      }
    } catch (error) {
      console.error('[useAgent] Failed to refresh messages:', error);
    }
  }

  return stop;
}
