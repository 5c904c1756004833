// The task view's artifact preview beside the conversation: the pane with the task's live preview panel
// for HTML projects. While it is open the left pane is collapsed. Pages get their style sheets and scripts
// from the files the right pane lists (the artifacts, else the written files).
import { useEffect, useMemo } from 'react';
import type { AgentMessage } from '../../agent/events';
import { useSidebar } from '../../components/layout/SidebarProvider';
import { ArtifactPreview } from '../../preview/ArtifactPreview';
import { writtenFiles, type Artifact } from './artifacts';
import { LivePreviewPanel } from './LivePreviewPanel';
import type { useTaskLivePreview } from './useTaskLivePreview';

export function TaskArtifactPreview({
  artifact,
  artifacts,
  messages,
  sessionFolder,
  live,
  onClose,
}: {
  artifact: Artifact | null;
  artifacts: Artifact[];
  messages: AgentMessage[];
  sessionFolder: string | null;
  live: ReturnType<typeof useTaskLivePreview>;
  onClose: () => void;
}) {
  const { setLeftOpen } = useSidebar();
  useEffect(() => setLeftOpen(false), [setLeftOpen]);
  const listed = useMemo(
    () => (artifacts.length > 0 ? artifacts : writtenFiles(messages, sessionFolder)),
    [artifacts, messages, sessionFolder],
  );
  const { preview } = live;
  const stop = () => void preview.stopPreview();
  return (
    <ArtifactPreview
      artifact={artifact}
      onClose={onClose}
      allArtifacts={listed}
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
