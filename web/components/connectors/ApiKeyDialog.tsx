import { useEffect, useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { fetchConnectorApiKey, saveConnectorApiKey } from '../../service/mcp';
import { ConnectorDialog, SaveFooter, TextField } from './DialogParts';
import { failureText } from './failureText';
import { HelpLink } from './HelpLink';
import type { ApiKeyConnector } from './providers';

/** The API-key dialog of one connector, open while `connector` is set. The key is never logged. */
export function ApiKeyDialog({
  connector,
  onClose,
  onSaved,
}: {
  connector: ApiKeyConnector | undefined;
  onClose: () => void;
  onSaved: () => void;
}) {
  const { t } = useLanguage();
  const s = t.settings;
  const [apiKey, setApiKey] = useState('');
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');

  useEffect(() => {
    if (!connector) return;
    let current = true;
    setApiKey('');
    setLoading(true);
    setError('');
    fetchConnectorApiKey(connector.segment, `Failed to load ${connector.serviceName} config`)
      .then(
        (key) => current && setApiKey(key),
        (failure: unknown) => current && setError(failureText(failure, 'Failed to load config')),
      )
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [connector]);

  if (!connector) return null;
  const save = async () => {
    setSaving(true);
    setError('');
    try {
      await saveConnectorApiKey(connector.segment, apiKey, `Failed to save ${connector.serviceName} config`);
      onSaved();
      onClose();
    } catch (failure) {
      setError(failureText(failure, 'Failed to save config'));
    } finally {
      setSaving(false);
    }
  };
  const busy = loading || saving;
  return (
    <ConnectorDialog
      title={s[connector.title]}
      onClose={onClose}
      error={error}
      footer={<SaveFooter saving={saving} disabled={busy} onCancel={onClose} onSave={() => void save()} />}
    >
      <p className="dialog-text">{s[connector.description]}</p>
      <TextField
        label={s.apiKey}
        placeholder={connector.placeholder}
        value={apiKey}
        disabled={busy}
        secret
        onChange={setApiKey}
      />
      <HelpLink href={connector.helpUrl}>{s.getApiKey}</HelpLink>
    </ConnectorDialog>
  );
}
