// The task view's live preview: the selected artifact, the working folder the preview server runs in,
// and the server of a task the user leaves within the page stopped.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Artifact } from './artifacts';
import { isNodeAvailable, previewWorkingDir, stopPreviewServer } from './previewApi';
import { useVitePreview } from './useVitePreview';

export function useTaskLivePreview(taskId: string | undefined, sessionFolder: string | null, artifacts: Artifact[]) {
  const preview = useVitePreview(taskId);
  const [selected, setSelected] = useState<Artifact | null>(null);
  const [nodeAvailable, setNodeAvailable] = useState(false);
  const previousTask = useRef(taskId);

  useEffect(() => {
    void isNodeAvailable().then(setNodeAvailable);
  }, []);

  useEffect(() => {
    const previous = previousTask.current;
    previousTask.current = taskId;
    setSelected(null);
    if (previous && previous !== taskId) {
      stopPreviewServer(previous).catch((error) => console.error('[TaskDetail] Failed to stop the live preview:', error));
    }
  }, [taskId]);

  const workingDir = previewWorkingDir(sessionFolder, artifacts.map((a) => a.path));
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
    selected,
    select: setSelected,
    close: () => setSelected(null),
    start: workingDir ? start : undefined,
    shown: selected?.type === 'html' && nodeAvailable,
  };
}
