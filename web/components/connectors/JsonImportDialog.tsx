import { useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { Dialog } from '../Dialog';
import { Icon } from '../Icon';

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
  return (
    <Dialog open={open} onClose={onClose} title={s.mcpImportTitle} className="connectors-dialog">
      <button type="button" className="icon-button dialog-close" aria-label={t.common.close} onClick={onClose}>
        <Icon name="close" />
      </button>
      <p className="dialog-text">{s.mcpImportDesc}</p>
      <textarea
        className="text-input import-text"
        aria-label={s.mcpImportTitle}
        placeholder={s.mcpImportPlaceholder}
        value={text}
        rows={14}
        onChange={(e) => setText(e.target.value)}
      />
      <div className="dialog-actions">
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
      </div>
    </Dialog>
  );
}
