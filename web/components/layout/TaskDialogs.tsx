import { useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { Dialog } from '../Dialog';

export function DeleteTaskDialog({
  open,
  onCancel,
  onConfirm,
}: {
  open: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}) {
  const { t } = useLanguage();
  return (
    <Dialog open={open} onClose={onCancel} title={t.common.deleteTaskConfirm}>
      <p className="dialog-text">{t.common.deleteTaskDescription}</p>
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onCancel}>
          {t.common.cancel}
        </button>
        <button type="button" className="button danger" onClick={onConfirm}>
          {t.common.delete}
        </button>
      </div>
    </Dialog>
  );
}

/** Asks for a new title; confirm stays disabled while the trimmed text is empty. */
export function RenameTaskDialog({
  title,
  onCancel,
  onConfirm,
}: {
  title: string | null;
  onCancel: () => void;
  onConfirm: (title: string) => void;
}) {
  const { t } = useLanguage();
  return (
    <Dialog open={title !== null} onClose={onCancel} title={t.sidebar.renameDialog.title}>
      {title !== null && <RenameForm initial={title} onCancel={onCancel} onConfirm={onConfirm} />}
    </Dialog>
  );
}

function RenameForm({
  initial,
  onCancel,
  onConfirm,
}: {
  initial: string;
  onCancel: () => void;
  onConfirm: (title: string) => void;
}) {
  const { t } = useLanguage();
  const [text, setText] = useState(initial);
  const trimmed = text.trim();
  return (
    <form
      onSubmit={(e) => {
        e.preventDefault();
        if (trimmed) onConfirm(trimmed);
      }}
    >
      <input
        className="text-input"
        autoFocus
        value={text}
        placeholder={t.sidebar.renameDialog.placeholder}
        onChange={(e) => setText(e.target.value)}
      />
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onCancel}>
          {t.sidebar.renameDialog.cancel}
        </button>
        <button type="submit" className="button primary" disabled={!trimmed}>
          {t.sidebar.renameDialog.confirm}
        </button>
      </div>
    </form>
  );
}
