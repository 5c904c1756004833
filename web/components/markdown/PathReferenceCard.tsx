import { useEffect, useState } from 'react';
import { stat } from '../../shell/fs';
import { isDesktopShell } from '../../shell/ipc';
import { useLanguage } from '../../i18n/useLanguage';
import { FailureNotice, useFailureNotice, useSystemOpeners } from '../FailureNotice';
import { Icon } from '../Icon';
import { fileKindStyle } from './fileKind';
import { folderToOpen, formatSize, shortenPath, type PathReference } from './pathReferences';

const COPIED_FOR_MS = 2000;

export function PathReferenceCard({ reference }: { reference: PathReference }) {
  const { t } = useLanguage();
  const [isDirectory, setIsDirectory] = useState(reference.kindHint === 'directory');
  const [size, setSize] = useState<number | null>(null);
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    let live = true;
    if (!isDesktopShell()) return;
    stat(reference.path).then(
      (meta) => {
        if (!live) return;
        const folder = reference.kindHint === 'directory' || meta.isDirectory;
        setIsDirectory(folder);
        if (!folder && typeof meta.size === 'number') setSize(meta.size);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [reference]);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(reference.path);
      setCopied(true);
      setTimeout(() => setCopied(false), COPIED_FOR_MS);
    } catch (error) {
      console.error('Failed to copy path:', error);
    }
  };

  const { openPath } = useSystemOpeners();
  const notice = useFailureNotice();
  const openFolder = () =>
    void notice.run(() => openPath(folderToOpen(reference, isDirectory), 'Failed to open folder:'));

  const kind = fileKindStyle(reference.name, isDirectory);
  return (
    <div className="path-card-block">
      <div className="path-card">
        <span className="path-card-kind" style={{ background: kind.color }}>
          <Icon name={kind.icon} />
        </span>
        <span className="path-card-text">
          <span>
            {reference.name}
            {isDirectory ? '/' : ''} {size !== null && <span className="pill">{formatSize(size)}</span>}
          </span>
          <span className="path-card-path" title={reference.path}>
            {shortenPath(reference.path)}
          </span>
        </span>
        <button
          type="button"
          className="icon-button"
          aria-label={copied ? t.common.copied : t.common.copy}
          onClick={copy}
        >
          <Icon name={copied ? 'check' : 'copy'} />
        </button>
        <button type="button" className="button" onClick={openFolder}>
          {t.preview.openInFolder}
        </button>
      </div>
      <FailureNotice text={notice.text} onDismiss={notice.dismiss} />
    </div>
  );
}
