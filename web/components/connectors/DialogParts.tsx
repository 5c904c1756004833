// Pieces the panel's dialogs share: the frame with its close button, and a labelled text field.
import type { ReactNode } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { Dialog } from '../Dialog';
import { Icon } from '../Icon';

/** A connectors dialog: title, close button, the content, its error in red, then the footer when one is given. */
export function ConnectorDialog({
  title,
  onClose,
  children,
  error,
  footer,
}: {
  title: string;
  onClose: () => void;
  children: ReactNode;
  error?: string;
  footer?: ReactNode;
}) {
  const { t } = useLanguage();
  return (
    <Dialog open onClose={onClose} title={title} className="connectors-dialog">
      <button type="button" className="icon-button dialog-close" aria-label={t.common.close} onClick={onClose}>
        <Icon name="close" />
      </button>
      {children}
      {error && <p className="field-error">{error}</p>}
      {footer && <div className="dialog-actions">{footer}</div>}
    </Dialog>
  );
}

/** The foot of a connector's settings dialog: Cancel, and Save ("Loading..." while saving). */
export function SaveFooter({
  saving,
  disabled,
  onCancel,
  onSave,
}: {
  saving: boolean;
  disabled: boolean;
  onCancel: () => void;
  onSave: () => void;
}) {
  const { t } = useLanguage();
  return (
    <>
      <button type="button" className="button" onClick={onCancel}>
        {t.common.cancel}
      </button>
      <button type="button" className="button primary" disabled={disabled} onClick={onSave}>
        {saving ? t.common.loading : t.common.save}
      </button>
    </>
  );
}

/** A labelled one-line field; `secret` makes it a password field. */
export function TextField({
  label,
  placeholder,
  value,
  disabled = false,
  secret = false,
  onChange,
}: {
  label: string;
  placeholder: string;
  value: string;
  disabled?: boolean;
  secret?: boolean;
  onChange: (value: string) => void;
}) {
  return (
    <label className="field">
      <span className="field-label">{label}</span>
      <input
        className="text-input"
        type={secret ? 'password' : 'text'}
        autoComplete={secret ? 'off' : undefined}
        placeholder={placeholder}
        value={value}
        disabled={disabled}
        onChange={(e) => onChange(e.target.value)}
      />
    </label>
  );
}
