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

  // Keyed on the first entry, not on the list: a list rebuilt while it stays empty must not close a
  // written file the user just opened from the fallback list.
  const first = artifacts.at(0) ?? null;
  useEffect(() => {
    if (first) {
      setSelected((current) => current ?? first);
      return;
    }
    setSelected(null);
    setPreviewOpen(false);
  }, [first]);

  const open = useCallback((artifact: Artifact) => {
    setSelected(artifact);
    setPreviewOpen(true);
  }, []);

  return { selected, previewOpen, open, closePreview: useCallback(() => setPreviewOpen(false), []) };
}
