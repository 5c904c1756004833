// The live preview of a task: its status read once per task, started and stopped on request,
// and polled while the preview server is still starting.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  fetchPreviewStatus,
  startPreviewServer,
  stopPreviewServer,
  type PreviewRecord,
  type PreviewStatus,
} from '../../service/preview';

export const PREVIEW_POLL_MS = 2000;

export interface LivePreviewState {
  status: PreviewStatus;
  url: string | null;
  hostPort: number | null;
  error: string | null;
}

const IDLE: LivePreviewState = { status: 'idle', url: null, hostPort: null, error: null };

function stateOf(record: PreviewRecord): LivePreviewState {
  const known: PreviewStatus[] = ['starting', 'running', 'error'];
  const status = known.includes(record.status as PreviewStatus) ? (record.status as PreviewStatus) : 'idle';
  return { status, url: record.url ?? null, hostPort: record.hostPort ?? null, error: record.error ?? null };
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function useVitePreview(taskId: string | null | undefined) {
  const [state, setState] = useState<LivePreviewState>(IDLE);
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);
  // The task the hook is showing; replies that arrive after the user left it are dropped.
  const activeTask = useRef<string | null>(null);
  const isActive = (id: string) => activeTask.current === id;

  const stopPolling = useCallback(() => {
    if (timer.current) clearInterval(timer.current);
    timer.current = null;
  }, []);

  const apply = useCallback(
    (record: PreviewRecord) => {
      const next = stateOf(record);
      setState(next);
      if (next.status !== 'starting') stopPolling();
      return next;
    },
    [stopPolling],
  );

  const refreshStatus = useCallback(async () => {
    if (!taskId) return;
    try {
      const record = await fetchPreviewStatus(taskId);
      if (isActive(taskId)) apply(record);
    } catch (error) {
      console.error('[Preview] Failed to read the preview status:', error);
    }
  }, [taskId, apply]);

  const startPreview = useCallback(
    async (workDir: string) => {
      if (!taskId) {
        setState({ ...IDLE, status: 'error', error: 'No task ID provided' });
        return;
      }
      stopPolling();
      setState({ ...IDLE, status: 'starting' });
      try {
        const record = await startPreviewServer(taskId, workDir);
        if (!isActive(taskId)) return;
        const next = apply(record);
        if (next.status === 'starting') timer.current = setInterval(() => void refreshStatus(), PREVIEW_POLL_MS);
      } catch (error) {
        if (isActive(taskId)) setState({ ...IDLE, status: 'error', error: messageOf(error) });
      }
    },
    [taskId, apply, stopPolling, refreshStatus],
  );

  const stopPreview = useCallback(async () => {
    stopPolling();
    if (!taskId) return;
    try {
      await stopPreviewServer(taskId);
      setState(IDLE);
    } catch (error) {
      setState({ ...IDLE, status: 'error', error: messageOf(error) });
    }
  }, [taskId, stopPolling]);

  useEffect(() => {
    activeTask.current = taskId ?? null;
    stopPolling();
    setState(IDLE);
    void refreshStatus();
    return () => {
      activeTask.current = null;
      stopPolling();
    };
  }, [taskId, refreshStatus, stopPolling]);

  return {
    previewUrl: state.url,
    status: state.status,
    error: state.error,
    hostPort: state.hostPort,
    startPreview,
    stopPreview,
    refreshStatus,
  };
}
