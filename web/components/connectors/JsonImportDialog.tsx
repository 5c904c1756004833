import { useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { ConnectorDialog } from './DialogParts';

/** The JSON import dialog. Its text stays when it closes, until an import succeeds. */
export function JsonImportDialog({
  open,
  onClose,
  onImport,
}: {
  open: boolean;
  onClose: () => void;
  /** True when the text was imported. */
  onImport: (text: string) => boolean;
}) {
  const { t } = useLanguage();
  const s = t.settings;
  const [text, setText] = useState('');
  if (!open) return null;
  return (
    <ConnectorDialog
      title={s.mcpImportTitle}
      onClose={onClose}
      footer={
        <button
          type="button"
          className="button primary"
          disabled={text.trim() === ''}
          onClick={() => {
            if (onImport(text)) setText('');
          }}
        >
          {s.mcpImportButton}
        </button>
      }
    >
      <p className="dialog-text">{s.mcpImportDesc}</p>
      <textarea
        className="text-input import-text"
        aria-label={s.mcpImportTitle}
        placeholder={s.mcpImportPlaceholder}
        value={text}
        rows={14}
        onChange={(e) => setText(e.target.value)}
      />
    </ConnectorDialog>
  );
}
