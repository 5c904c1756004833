// The cards a preview shows instead of its drawing: loading, failure, too large, and the kinds that have
// nothing to draw.
import type { ReactNode } from 'react';
import { Icon } from '../components/Icon';
import { openWithSystem } from '../service/files';
import type { Artifact } from './artifact';
import { formatSize } from '../components/markdown/pathReferences';
import { PREVIEW_TEXTS } from './texts';

/** Opens the artifact's file with the system; failures reach the console only. */
export const openFileWithSystem = (path: string | undefined) => {
  if (path) void openWithSystem(path, '[Preview] Failed to open file:');
};

export function LoadingLine({ text, children }: { text: string; children?: ReactNode }) {
  return (
    <div className="preview-card" role="status">
      <span className="spinner" aria-hidden="true" />
      <p className="muted">{text}</p>
      {children}
    </div>
  );
}

export function PreviewCard({
  name,
  message,
  button,
  path,
  icon = 'file',
}: {
  name: string;
  message: string;
  /** The open-with-system button's text; none shows no button. */
  button?: string;
  path?: string;
  icon?: 'file' | 'document';
}) {
  return (
    <div className="preview-card" role="alert">
      <Icon name={icon} className="preview-card-icon" />
      <p className="preview-card-name">{name}</p>
      <p className="muted">{message}</p>
      {button && path && (
        <button type="button" onClick={() => openFileWithSystem(path)}>
          {button}
        </button>
      )}
    </div>
  );
}

export function TooLargeCard({ artifact, size }: { artifact: Artifact; size: number }) {
  return (
    <div className="preview-card" data-testid="too-large-card">
      <Icon name="document" className="preview-card-icon" />
      <p className="preview-card-name">{artifact.name}</p>
      <p className="muted">
        {PREVIEW_TEXTS.fileSizePrefix}
        {formatSize(size)}
      </p>
      <p>{PREVIEW_TEXTS.tooLarge}</p>
      <button type="button" onClick={() => openFileWithSystem(artifact.path)}>
        {PREVIEW_TEXTS.openInSystemApp}
      </button>
    </div>
  );
}
