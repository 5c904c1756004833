import { useState } from 'react';
import { nameWithoutExtension, type Artifact } from './artifact';
import { PreviewCard } from './Cards';
import { LoadedView } from './LoadedView';
import { PREVIEW_KINDS, PREVIEW_TEXTS } from './texts';
import { useMediaSource } from './useMediaSource';

function Player({ artifact, src }: { artifact: Artifact; src: string }) {
  const [failure, setFailure] = useState<string | null>(null);
  if (failure)
    return (
      <PreviewCard
        name={artifact.name}
        message={failure}
        button={PREVIEW_KINDS.video.openButton}
        path={artifact.path}
      />
    );
  return (
    <div className="video-preview">
      <video
        src={src}
        controls
        preload="metadata"
        onError={(event) => {
          const error = event.currentTarget.error;
          console.error(PREVIEW_KINDS.video.log, error);
          setFailure(error?.message || PREVIEW_TEXTS.unknownError);
        }}
      >
        {PREVIEW_TEXTS.videoFallback}
      </video>
      <p className="muted">{artifact.name}</p>
    </div>
  );
}

export function VideoPreview({ artifact }: { artifact: Artifact }) {
  const state = useMediaSource(artifact, 'video');
  return (
    <LoadedView
      artifact={artifact}
      kind="video"
      state={state}
      loadingExtra={<p className="preview-card-name">{nameWithoutExtension(artifact.name)}</p>}
    >
      {(src) => <Player artifact={artifact} src={src} />}
    </LoadedView>
  );
}
