import { useEffect, useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { fetchZoteroConfig, installZotero, saveZoteroConfig } from '../../service/mcp';
import { ConnectorDialog, SaveFooter, TextField } from './DialogParts';
import { ZOTERO_API_KEY_PLACEHOLDER, ZOTERO_COMMAND_PLACEHOLDER, ZOTERO_LIBRARY_ID_PLACEHOLDER } from './fixedTexts';
import { failureText } from './failureText';
import { HelpLink } from './HelpLink';
import { ZOTERO_API_KEY_URL, ZOTERO_DOCS_URL } from './providers';
import {
  defaultZoteroState,
  zoteroSaveBody,
  zoteroStateAfterInstall,
  zoteroStateFromReply,
  type ZoteroState,
} from './zoteroState';

/** The Zotero connector's dialog: installation, connection mode and its fields. The API key is never logged. */
export function ZoteroDialog({
  open,
  onClose,
  onChanged,
}: {
  open: boolean;
  onClose: () => void;
  onChanged: () => void;
}) {
  const { t } = useLanguage();
  const s = t.settings;
  const [state, setState] = useState<ZoteroState>(defaultZoteroState);
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [error, setError] = useState('');

  useEffect(() => {
    if (!open) return;
    let current = true;
    setState(defaultZoteroState());
    setLoading(true);
    setError('');
    fetchZoteroConfig()
      .then(
        (reply) => current && setState(zoteroStateFromReply(reply)),
        (failure: unknown) => current && setError(failureText(failure, 'Failed to load Zotero config')),
      )
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [open]);

  if (!open) return null;
  const set = (patch: Partial<ZoteroState>) => setState((prev) => ({ ...prev, ...patch }));
  const busy = loading || saving || installing;

  const save = async () => {
    const body = zoteroSaveBody(state);
    if (!body) {
      setError(s.zoteroWebRequiredHint);
      return;
    }
    setSaving(true);
    setError('');
    try {
      await saveZoteroConfig(body);
      onChanged();
      onClose();
    } catch (failure) {
      setError(failureText(failure, 'Failed to save Zotero config'));
    } finally {
      setSaving(false);
    }
  };

  const install = async () => {
    setInstalling(true);
    setError('');
    try {
      const reply = await installZotero();
      onChanged();
      setState((prev) => zoteroStateAfterInstall(prev, reply));
    } catch (failure) {
      setError(failureText(failure, 'Failed to install Zotero MCP'));
    } finally {
      setInstalling(false);
    }
  };

  return (
    <ConnectorDialog
      title={s.zoteroConfigTitle}
      onClose={onClose}
      error={error}
      footer={<SaveFooter saving={saving} disabled={busy} onCancel={onClose} onSave={() => void save()} />}
    >
      <p className="dialog-text">{s.zoteroConfigDescription}</p>
      <section className="connector-box" aria-label={s.zoteroInstallButton}>
        <p className="field-label">
          {state.installed ? s.zoteroInstallStatusInstalled : s.zoteroInstallStatusNotInstalled}
        </p>
        <p className="connector-text">{state.detectedCommandPath || s.zoteroInstallStatusHint}</p>
        {state.version && (
          <p className="connector-text">
            {s.zoteroVersionLabel}: {state.version}
          </p>
        )}
        <button type="button" className="button" disabled={busy} onClick={() => void install()}>
          {installing ? t.common.loading : state.installed ? s.zoteroReinstallButton : s.zoteroInstallButton}
        </button>
        {state.recommendedInstallCommand && <code className="connector-code">{state.recommendedInstallCommand}</code>}
      </section>
      <section className="connector-box">
        <p className="field-label">{state.local ? s.zoteroLocalModeTitle : s.zoteroWebModeTitle}</p>
        <p className="connector-text">{state.local ? s.zoteroLocalModeHint : s.zoteroWebModeHint}</p>
      </section>
      <fieldset className="field">
        <legend className="field-label">{s.zoteroModeLabel}</legend>
        <div className="segmented" role="radiogroup" aria-label={s.zoteroModeLabel}>
          {[true, false].map((local) => (
            <button
              key={String(local)}
              type="button"
              role="radio"
              aria-checked={state.local === local}
              disabled={busy}
              onClick={() => set({ local })}
            >
              {local ? s.zoteroLocalModeTitle : s.zoteroWebModeTitle}
            </button>
          ))}
        </div>
      </fieldset>
      <TextField
        label={s.mcpCommand}
        placeholder={ZOTERO_COMMAND_PLACEHOLDER}
        value={state.command}
        disabled={busy}
        onChange={(command) => set({ command })}
      />
      {!state.local && (
        <>
          <label className="field">
            <span className="field-label">{s.zoteroLibraryTypeLabel}</span>
            <select
              className="select"
              value={state.libraryType}
              disabled={busy}
              onChange={(e) => set({ libraryType: e.target.value })}
            >
              <option value="user">user</option>
              <option value="group">group</option>
            </select>
          </label>
          <TextField
            label={s.zoteroLibraryIdLabel}
            placeholder={ZOTERO_LIBRARY_ID_PLACEHOLDER}
            value={state.libraryId}
            disabled={busy}
            onChange={(libraryId) => set({ libraryId })}
          />
          <TextField
            label={s.apiKey}
            placeholder={ZOTERO_API_KEY_PLACEHOLDER}
            value={state.apiKey}
            disabled={busy}
            secret
            onChange={(apiKey) => set({ apiKey })}
          />
        </>
      )}
      <p className="connector-links">
        <HelpLink href={ZOTERO_DOCS_URL}>{s.zoteroOpenDocs}</HelpLink>
        <HelpLink href={ZOTERO_API_KEY_URL}>{s.zoteroGetApiKey}</HelpLink>
      </p>
    </ConnectorDialog>
  );
}
