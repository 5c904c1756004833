import { useRef, useState } from 'react';
import { extensionOf, nameWithoutExtension, type Artifact } from './artifact';
import { PreviewCard } from './Cards';
import { LoadedView } from './LoadedView';
import { messageOf } from './messageOf';
import { PREVIEW_KINDS, PREVIEW_TEXTS } from './texts';
import { useMediaSource } from './useMediaSource';

/** Minutes and two-digit seconds; "0:00" when unknown. */
export function formatPlayTime(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds < 0) return '0:00';
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

function Player({ artifact, src }: { artifact: Artifact; src: string }) {
  const audio = useRef<HTMLAudioElement>(null);
  const [playing, setPlaying] = useState(false);
  const [time, setTime] = useState(0);
  const [duration, setDuration] = useState(0);
  const [failure, setFailure] = useState<string | null>(null);
  const fail = (message: string) => {
    console.error(PREVIEW_KINDS.audio.log, message);
    setFailure(message);
  };
  const seek = (to: number) => {
    const element = audio.current;
    if (!element) return;
    const end = Number.isFinite(element.duration) ? element.duration : 0;
    element.currentTime = Math.min(Math.max(0, to), end);
  };
  const toggle = () => {
    const element = audio.current;
    if (!element) return;
    if (!element.paused) return element.pause();
    element.play().catch((error: unknown) => fail(`${PREVIEW_TEXTS.failedToPlay}${messageOf(error)}`));
  };
  if (failure) return <PreviewCard name={artifact.name} message={failure} />;
  const fraction = duration > 0 ? Math.min(1, time / duration) : 0;
  return (
    <div className="audio-preview">
      <audio
        ref={audio}
        src={src}
        preload="metadata"
        data-testid="audio-element"
        onPlay={() => setPlaying(true)}
        onPause={() => setPlaying(false)}
        onEnded={() => setPlaying(false)}
        onTimeUpdate={(e) => setTime(e.currentTarget.currentTime)}
        onLoadedMetadata={(e) => setDuration(e.currentTarget.duration)}
        onDurationChange={(e) => setDuration(e.currentTarget.duration)}
        onError={(e) =>
          fail(`${PREVIEW_TEXTS.audioError}${e.currentTarget.error?.message || PREVIEW_TEXTS.unknownError}`)
        }
      />
      <div className={`audio-tile${playing ? ' playing' : ''}`} aria-hidden="true">
        ♪
      </div>
      <p className="preview-card-name">{nameWithoutExtension(artifact.name)}</p>
      <p className="muted">
        {extensionOf(artifact.name).toUpperCase()}
        {PREVIEW_TEXTS.audioSuffix}
      </p>
      <div
        className="audio-progress"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(fraction * 100)}
        onClick={(e) => {
          const box = e.currentTarget.getBoundingClientRect();
          if (box.width > 0 && duration > 0) seek(((e.clientX - box.left) / box.width) * duration);
        }}
      >
        <span style={{ width: `${fraction * 100}%` }} />
      </div>
      <p className="audio-times muted">
        <span>{formatPlayTime(time)}</span>
        <span>{formatPlayTime(duration)}</span>
      </p>
      <div className="audio-buttons">
        <button
          type="button"
          className="round-button"
          aria-label={PREVIEW_TEXTS.rewind}
          title={PREVIEW_TEXTS.rewind}
          onClick={() => seek(time - 10)}
        >
          ↺
        </button>
        <button
          type="button"
          className="round-button primary"
          aria-label={playing ? PREVIEW_TEXTS.pause : PREVIEW_TEXTS.play}
          disabled={!src}
          onClick={toggle}
        >
          {playing ? '❚❚' : '▶'}
        </button>
        <button
          type="button"
          className="round-button"
          aria-label={PREVIEW_TEXTS.forward}
          title={PREVIEW_TEXTS.forward}
          onClick={() => seek(time + 10)}
        >
          ↻
        </button>
      </div>
    </div>
  );
}

export function AudioPreview({ artifact }: { artifact: Artifact }) {
  const state = useMediaSource(artifact, 'audio');
  return (
    <LoadedView artifact={artifact} kind="audio" state={state}>
      {(src) => <Player artifact={artifact} src={src} />}
    </LoadedView>
  );
}
