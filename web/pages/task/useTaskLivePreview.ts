// The task view's live preview: the working folder the preview server runs in, and the server of a task
// the user leaves within the page stopped.
import { useCallback, useEffect, useRef } from 'react';
import type { Artifact } from './artifacts';
import { stopPreviewServer } from '../../service/preview';
import { previewWorkingDir } from './livePreviewFolder';
import { useVitePreview } from './useVitePreview';

export function useTaskLivePreview(taskId: string | undefined, sessionFolder: string | null, artifacts: Artifact[]) {
  const preview = useVitePreview(taskId);
  const previousTask = useRef(taskId);

  useEffect(() => {
    const previous = previousTask.current;
    previousTask.current = taskId;
    if (previous && previous !== taskId) {
      stopPreviewServer(previous).catch((error) =>
        console.error('[TaskDetail] Failed to stop the live preview:', error),
      );
    }
  }, [taskId]);

  const workingDir = previewWorkingDir(
    sessionFolder,
    artifacts.map((a) => a.path),
  );
  const { startPreview } = preview;
  const start = useCallback(() => {
    if (!workingDir) {
      console.error('[TaskDetail] Cannot start live preview: no workingDir');
      return;
    }
    void startPreview(workingDir);
  }, [workingDir, startPreview]);

  return {
    preview,
    workingDir,
    start: workingDir ? start : undefined,
  };
}
