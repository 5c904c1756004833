// The task view's artifact preview beside the conversation: the pane with the task's live preview panel
// for HTML projects. Pages get their style sheets and scripts from the files the right pane lists.
import { ArtifactPreview } from '../../preview/ArtifactPreview';
import type { Artifact } from './artifacts';
import { LivePreviewPanel } from './LivePreviewPanel';
import type { useTaskLivePreview } from './useTaskLivePreview';

export function TaskArtifactPreview({
  artifact,
  listed,
  live,
  onClose,
}: {
  artifact: Artifact | null;
  /** The files the right pane lists. */
  listed: Artifact[];
  live: ReturnType<typeof useTaskLivePreview>;
  onClose: () => void;
}) {
  const { preview } = live;
  return (
    <ArtifactPreview
      artifact={artifact}
      onClose={onClose}
      allArtifacts={listed}
      livePreviewStatus={preview.status}
      onStartLivePreview={live.start}
      livePanel={
        <LivePreviewPanel
          url={preview.previewUrl}
          status={preview.status}
          error={preview.error}
          onStart={live.start}
          onStop={() => void preview.stopPreview()}
          onClose={onClose}
        />
      }
    />
  );
}
