// The pane beside the task's conversation that shows one selected artifact: a header with its actions,
// the preview/code and static/live switches, and the drawing for its kind.
import { useEffect, useState, type ReactNode } from 'react';
import { CopyButton } from '../components/CopyButton';
import { Icon } from '../components/Icon';
import { useLanguage } from '../i18n/useLanguage';
import { openInEditor } from '../service/files';
import { isNodeAvailable, type PreviewStatus } from '../service/preview';
import type { Artifact } from './artifact';
import { openFileWithSystem } from './Cards';
import { CodeView } from './CodeView';
import {
  applicationNameFor,
  badgeOf,
  hasCodeView,
  hasPreview,
  initialViewMode,
  isEditorCapable,
  type ViewMode,
} from './decisions';
import { messageOf } from './messageOf';
import { openOutside } from './openOutside';
import { PreviewBody } from './PreviewBody';
import { PREVIEW_TEXTS } from './texts';
import './preview.css';

export interface ArtifactPreviewProps {
  artifact: Artifact | null;
  onClose?: () => void;
  /** The task's artifact list: style sheets and scripts of HTML pages are inlined from it. */
  allArtifacts?: Artifact[];
  livePreviewStatus?: PreviewStatus;
  /** Without it there is no live mode. */
  onStartLivePreview?: () => void;
  /** The task view's live preview panel, drawn in the live mode. */
  livePanel?: ReactNode;
}

function HeaderButton({ label, onClick, children }: { label: string; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      className="icon-button preview-tooltip"
      aria-label={label}
      data-tooltip={label}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

function openWithEditor(path: string) {
  openInEditor(path).then(
    (editor) => console.log('[ArtifactPreview] Opened in editor:', editor),
    (error: unknown) => console.error('[ArtifactPreview] Failed to open in editor:', messageOf(error)),
  );
}

/** Whether the machine can run a live preview: unknown (null) until the one check per mount answers. */
function useNodeCheck(): boolean | null {
  const [available, setAvailable] = useState<boolean | null>(null);
  useEffect(() => {
    let mounted = true;
    isNodeAvailable().then(
      (yes) => mounted && setAvailable(yes),
      (error: unknown) => {
        console.error('[ArtifactPreview] Failed to check Node.js availability:', error);
        if (mounted) setAvailable(false);
      },
    );
    return () => {
      mounted = false;
    };
  }, []);
  return available;
}

function NodeNotice() {
  const { t } = useLanguage();
  return (
    <div className="node-notice" role="note">
      <strong>{t.preview.nodeJsRequired}</strong>
      <p className="muted">{t.preview.nodeJsRequiredHint}</p>
      <a
        href={t.preview.nodeJsInstallUrl}
        onClick={(event) => {
          event.preventDefault();
          openOutside(t.preview.nodeJsInstallUrl);
        }}
      >
        {t.preview.installNodeJs}
      </a>
      <p className="muted">• {t.preview.useStaticPreviewInstead}</p>
    </div>
  );
}

export function ArtifactPreview(props: ArtifactPreviewProps) {
  const { artifact, onClose, allArtifacts = [], livePreviewStatus = 'idle', onStartLivePreview, livePanel } = props;
  const { t, tt } = useLanguage();
  const nodeAvailable = useNodeCheck();
  const [fullWindow, setFullWindow] = useState(false);
  const [liveChosen, setLiveChosen] = useState(false);
  const [viewMode, setViewMode] = useState<ViewMode>(() => (artifact ? initialViewMode(artifact) : 'preview'));
  const [viewFor, setViewFor] = useState(artifact && `${artifact.id}\n${artifact.type}`);

  // A new artifact (by id or kind) opens in its own mode.
  const identity = artifact && `${artifact.id}\n${artifact.type}`;
  if (identity !== viewFor) {
    setViewFor(identity);
    if (artifact) setViewMode(initialViewMode(artifact));
  }

  const liveOffered = nodeAvailable === true && artifact?.type === 'html' && onStartLivePreview !== undefined;
  const running = livePreviewStatus === 'running';
  useEffect(() => {
    if (running) setLiveChosen(true);
  }, [running]);

  if (!artifact) {
    return (
      <section className="artifact-preview" aria-label={t.task.artifacts}>
        <header className="preview-header">
          <strong>{t.task.artifacts}</strong>
        </header>
        <div className="preview-card">
          <p className="preview-card-name">{t.library.noFiles}</p>
          <p className="muted">{PREVIEW_TEXTS.selectArtifact}</p>
        </div>
      </section>
    );
  }

  const codeView = hasCodeView(artifact);
  const preview = hasPreview(artifact);
  const mode: ViewMode = viewMode === 'code' && codeView ? 'code' : 'preview';
  const showLive = liveOffered && liveChosen && mode === 'preview';
  const application = applicationNameFor(artifact);
  const fullLabel = fullWindow ? t.preview.exitFullscreen : t.preview.fullscreen;
  const chooseLive = (live: boolean) => {
    setLiveChosen(live);
    if (live && livePreviewStatus === 'idle') onStartLivePreview?.();
  };

  return (
    <section
      className={`artifact-preview${fullWindow ? ' full-window' : ''}`}
      aria-label={artifact.name}
      data-testid="artifact-preview"
    >
      <header className="preview-header">
        <strong className="preview-name" title={artifact.name}>
          {artifact.name}
        </strong>
        <span className="preview-badge">{badgeOf(artifact)}</span>
        <span className="preview-header-actions">
          {application && (
            <HeaderButton
              label={tt('preview.openInApp', { app: application })}
              onClick={() => openFileWithSystem(artifact.path)}
            >
              ↗
            </HeaderButton>
          )}
          {artifact.path && isEditorCapable(artifact) && (
            <HeaderButton label={t.preview.openInEditor} onClick={() => openWithEditor(artifact.path as string)}>
              ✎
            </HeaderButton>
          )}
          <HeaderButton label={fullLabel} onClick={() => setFullWindow((f) => !f)}>
            ⛶
          </HeaderButton>
          {onClose && (
            <HeaderButton label={t.preview.close} onClick={onClose}>
              <Icon name="close" />
            </HeaderButton>
          )}
        </span>
      </header>
      {(codeView || (liveOffered && mode === 'preview')) && (
        <div className="preview-toolbar">
          {codeView && preview ? (
            <span className="segmented" role="group">
              <button type="button" aria-pressed={mode === 'preview'} onClick={() => setViewMode('preview')}>
                {t.preview.preview}
              </button>
              <button type="button" aria-pressed={mode === 'code'} onClick={() => setViewMode('code')}>
                {t.preview.code}
              </button>
            </span>
          ) : (
            codeView && <span className="preview-mode-label">{t.preview.code}</span>
          )}
          {liveOffered && mode === 'preview' && (
            <span className="segmented" role="group">
              <button type="button" aria-pressed={!liveChosen} onClick={() => chooseLive(false)}>
                {t.preview.static}
              </button>
              <button type="button" aria-pressed={liveChosen} onClick={() => chooseLive(true)}>
                {running && <span className="status-dot status-running" aria-hidden="true" />}
                {t.preview.live}
              </button>
            </span>
          )}
          {mode === 'code' && <CopyButton text={artifact.content ?? ''} />}
        </div>
      )}
      {nodeAvailable === false && artifact.type === 'html' && mode === 'preview' && <NodeNotice />}
      <div className="preview-body" key={identity}>
        {mode === 'code' ? (
          <CodeView artifact={artifact} />
        ) : showLive ? (
          livePanel
        ) : (
          <PreviewBody artifact={artifact} allArtifacts={allArtifacts} />
        )}
      </div>
    </section>
  );
}
