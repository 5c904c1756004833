// The live preview of a task's project: a toolbar over the preview server's page, or the state of
// the server while it is not running.
import { useEffect, useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { FailureNotice, useFailureNotice, useSystemOpeners } from '../../components/FailureNotice';
import type { PreviewStatus } from '../../service/preview';

export interface LivePreviewPanelProps {
  url: string | null;
  status: PreviewStatus;
  error: string | null;
  onStart?: () => void;
  onStop: () => void;
  onClose: () => void;
}

function useReloadShortcut(enabled: boolean, reload: () => void) {
  useEffect(() => {
    if (!enabled) return;
    const onKey = (event: KeyboardEvent) => {
      if ((event.metaKey || event.ctrlKey) && event.key.toLowerCase() === 'r') {
        event.preventDefault();
        reload();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [enabled, reload]);
}

function PreviewBody({
  url,
  status,
  error,
  onStart,
  frameKey,
}: Pick<LivePreviewPanelProps, 'url' | 'status' | 'error' | 'onStart'> & { frameKey: number }) {
  const { t } = useLanguage();
  if (status === 'starting') {
    return (
      <div className="live-preview-message" role="status">
        <span className="spinner" aria-hidden="true" />
        <p>{t.preview.startingServer}</p>
        <p className="muted">{t.preview.installingDeps}</p>
        <p className="muted">{t.preview.firstRunHint}</p>
      </div>
    );
  }
  if (status === 'error' && error) {
    return (
      <div className="live-preview-message" role="alert">
        <p>{t.preview.previewError}</p>
        <p className="muted">{error}</p>
        {onStart && (
          <button type="button" onClick={onStart}>
            {t.preview.retry}
          </button>
        )}
      </div>
    );
  }
  if (status !== 'running' || !url) {
    return (
      <div className="live-preview-message">
        <p>{t.preview.livePreview}</p>
        <p className="muted">{t.preview.livePreviewHint}</p>
        {onStart && (
          <button type="button" onClick={onStart}>
            {t.preview.startPreview}
          </button>
        )}
      </div>
    );
  }
  // No allow-same-origin: the project's scripts run without reach into this page.
  return (
    <iframe
      key={frameKey}
      className="live-preview-frame"
      title={t.preview.livePreview}
      src={url}
      sandbox="allow-scripts allow-forms allow-popups"
    />
  );
}

export function LivePreviewPanel(props: LivePreviewPanelProps) {
  const { url, status, onStop, onClose } = props;
  const { t } = useLanguage();
  const [fullscreen, setFullscreen] = useState(false);
  const [frameKey, setFrameKey] = useState(0);
  const running = status === 'running';
  const reload = () => setFrameKey((k) => k + 1);
  useReloadShortcut(running, reload);
  const fullscreenLabel = fullscreen ? t.preview.exitFullscreen : t.preview.fullscreen;
  const notice = useFailureNotice();
  const { openAddress } = useSystemOpeners();
  const openInNewTab = (address: string) => void notice.run(() => openAddress(address));
  return (
    <section
      className={`live-preview${fullscreen ? ' live-preview-fullscreen' : ''}`}
      aria-label={t.preview.livePreview}
      data-testid="live-preview"
    >
      <div className="live-preview-toolbar">
        <span className={`status-dot status-${status}`} data-status={status} aria-hidden="true" />
        <strong>{t.preview.livePreview}</strong>
        {url && <span className="live-preview-url muted">{url}</span>}
        {running && (
          <button
            type="button"
            className="icon-button"
            onClick={reload}
            title={t.preview.refreshHint}
            aria-label={t.preview.refresh}
          >
            ⟳
          </button>
        )}
        {url && (
          <button
            type="button"
            className="icon-button"
            onClick={() => openInNewTab(url)}
            title={t.preview.openInNewTab}
            aria-label={t.preview.openInNewTab}
          >
            ↗
          </button>
        )}
        <button
          type="button"
          className="icon-button"
          onClick={() => setFullscreen((f) => !f)}
          title={fullscreenLabel}
          aria-label={fullscreenLabel}
        >
          ⛶
        </button>
        {running && (
          <button
            type="button"
            className="icon-button"
            onClick={onStop}
            title={t.preview.stopServer}
            aria-label={t.preview.stopServer}
          >
            ■
          </button>
        )}
        <button
          type="button"
          className="icon-button"
          onClick={onClose}
          title={t.preview.close}
          aria-label={t.preview.close}
        >
          ×
        </button>
      </div>
      <FailureNotice text={notice.text} onDismiss={notice.dismiss} />
      <div className="live-preview-body">
        <PreviewBody {...props} frameKey={frameKey} />
      </div>
    </section>
  );
}
