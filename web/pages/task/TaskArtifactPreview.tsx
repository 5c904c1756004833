// The task view's artifact preview beside the conversation: the pane with the task's live preview panel
// for HTML projects. While it is open the left pane is collapsed.
import { useEffect } from 'react';
import { useSidebar } from '../../components/layout/SidebarProvider';
import { ArtifactPreview } from '../../preview/ArtifactPreview';
import type { Artifact } from './artifacts';
import { LivePreviewPanel } from './LivePreviewPanel';
import type { useTaskLivePreview } from './useTaskLivePreview';

export function TaskArtifactPreview({
  artifact,
  artifacts,
  live,
  onClose,
}: {
  artifact: Artifact | null;
  artifacts: Artifact[];
  live: ReturnType<typeof useTaskLivePreview>;
  onClose: () => void;
}) {
  const { setLeftOpen } = useSidebar();
  useEffect(() => setLeftOpen(false), [setLeftOpen]);
  const { preview } = live;
  const stop = () => void preview.stopPreview();
  return (
    <ArtifactPreview
      artifact={artifact}
      onClose={onClose}
      allArtifacts={artifacts}
      livePreviewUrl={preview.previewUrl}
      livePreviewStatus={preview.status}
      livePreviewError={preview.error}
      onStartLivePreview={live.start}
      onStopLivePreview={stop}
      livePanel={
        <LivePreviewPanel
          url={preview.previewUrl}
          status={preview.status}
          error={preview.error}
          onStart={live.start}
          onStop={stop}
          onClose={onClose}
        />
      }
    />
  );
}
