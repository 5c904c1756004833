// The task view's selected artifact and whether its preview is open. The first artifact is selected
// while nothing is (its preview stays closed); an empty list or a task change clears the selection
// and closes the preview.
import { useCallback, useEffect, useState } from 'react';
import type { Artifact } from './artifacts';

export function useArtifactSelection(taskId: string | undefined, artifacts: Artifact[]) {
  const [selected, setSelected] = useState<Artifact | null>(null);
  const [previewOpen, setPreviewOpen] = useState(false);

  useEffect(() => {
    setSelected(null);
    setPreviewOpen(false);
  }, [taskId]);

  useEffect(() => {
    if (artifacts.length > 0) {
      setSelected((current) => current ?? artifacts[0]);
      return;
    }
    setSelected(null);
    setPreviewOpen(false);
  }, [artifacts]);

  const open = useCallback((artifact: Artifact) => {
    setSelected(artifact);
    setPreviewOpen(true);
  }, []);

  return { selected, previewOpen, open, closePreview: useCallback(() => setPreviewOpen(false), []) };
}
