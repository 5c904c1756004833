import { useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** A permission the agent asks for: what it wants to run, with Allow and Deny. */
export function PermissionCard({
  permission,
  onAnswer,
}: {
  permission: Record<string, unknown>;
  onAnswer: (id: string, approved: boolean) => Promise<void>;
}) {
  const { t } = useLanguage();
  const [sending, setSending] = useState(false);
  const tool = text(permission.toolName) || text(permission.name);
  const description = text(permission.description);
  const input =
    permission.input && typeof permission.input === 'object' && Object.keys(permission.input).length > 0
      ? JSON.stringify(permission.input, null, 2)
      : '';
  const answer = async (approved: boolean) => {
    setSending(true);
    try {
      await onAnswer(text(permission.id), approved);
    } finally {
      setSending(false);
    }
  };
  return (
    <section className="permission-card" aria-label={t.task.permissionRequest}>
      <header>
        <strong>{t.task.permissionRequest}</strong>
        {tool && <span className="badge">{tool}</span>}
      </header>
      {description && <p>{description}</p>}
      {input && <pre className="permission-input">{input}</pre>}
      <div className="plan-actions">
        <button type="button" className="button" disabled={sending} onClick={() => void answer(false)}>
          {t.task.deny}
        </button>
        <button type="button" className="button primary" disabled={sending} onClick={() => void answer(true)}>
          {t.task.allow}
        </button>
      </div>
    </section>
  );
}
