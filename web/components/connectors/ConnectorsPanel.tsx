import { useState } from 'react';
import './connectors.css';
import { SwitchRow } from '../SwitchRow';
import { useLanguage } from '../../i18n/useLanguage';
import type { Settings } from '../../settings/types';
import { openWithSystem } from '../../service/files';
import { Icon } from '../Icon';
import { ApiKeyDialog } from './ApiKeyDialog';
import { applyEditor, editorForEntry, emptyEditor, type EditorState } from './editorState';
import { JsonImportDialog } from './JsonImportDialog';
import { MenuButton } from './MenuButton';
import { apiKeyConnectorOf, ZOTERO_PROVIDER, type ApiKeyConnector } from './providers';
import { ServerCard, isDeletable } from './ServerCard';
import { ServerEditor } from './ServerEditor';
import { visibleEntries, type ServerEntry } from './serverEntries';
import { mergeImported, parseImport } from './serverImport';
import { useConnectorsPanel } from './useConnectorsPanel';
import { useDefaultMcpConfigPath } from './useDefaultMcpConfigPath';
import { ZoteroDialog } from './ZoteroDialog';

export interface ConnectorsPanelProps {
  settings: Settings;
  onSettingsChange: (next: Settings) => void;
}

type Tab = 'installed' | 'settings';

/** The tool servers the agent can mount: the list with its editor and connector dialogs, and the MCP switch. */
export function ConnectorsPanel({ settings, onSettingsChange }: ConnectorsPanelProps) {
  const { t } = useLanguage();
  const s = t.settings;
  const panel = useConnectorsPanel();
  const [tab, setTab] = useState<Tab>('installed');
  const [search, setSearch] = useState('');
  const [editor, setEditor] = useState<EditorState | null>(null);
  const [importOpen, setImportOpen] = useState(false);
  const [keyConnector, setKeyConnector] = useState<ApiKeyConnector>();
  const [zoteroOpen, setZoteroOpen] = useState(false);

  const configure = (entry: ServerEntry) => {
    if (entry.source !== 'builtin') return setEditor(editorForEntry(entry));
    if (entry.configProvider === ZOTERO_PROVIDER) return setZoteroOpen(true);
    setKeyConnector(apiKeyConnectorOf(entry.configProvider));
  };

  const saveEditor = () => {
    if (!editor) return;
    const saved = applyEditor(panel.entries, editor);
    if ('duplicate' in saved) return;
    setEditor(null);
    void panel.change(saved.list);
  };

  const importText = (text: string) => {
    const parsed = parseImport(text);
    if ('error' in parsed) return false;
    void panel.change(mergeImported(panel.entries, parsed.entries));
    setImportOpen(false);
    return true;
  };

  const remove = (entry: ServerEntry) => {
    if (!isDeletable(entry) || !panel.entries.some((e) => e.id === entry.id)) return;
    void panel.change(panel.entries.filter((e) => e.id !== entry.id));
  };

  const shown = visibleEntries(panel.entries, search);
  return (
    <div className="connectors-panel">
      {panel.loading ? (
        <p className="connectors-loading" role="status">
          {t.common.loading}
        </p>
      ) : (
        <>
          <div className="connectors-tabs" role="tablist">
            {(['installed', 'settings'] as const).map((id) => (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={tab === id}
                className="connectors-tab"
                onClick={() => setTab(id)}
              >
                {id === 'installed' ? s.skillsInstalled : s.title}
              </button>
            ))}
          </div>
          {tab === 'installed' ? (
            <div role="tabpanel" className="connectors-installed">
              <div className="connectors-toolbar">
                <label className="connectors-search">
                  <Icon name="search" />
                  <input
                    className="text-input"
                    type="search"
                    placeholder={s.mcpSearch}
                    aria-label={s.mcpSearch}
                    value={search}
                    onChange={(e) => setSearch(e.target.value)}
                  />
                </label>
                <MenuButton
                  className="button primary"
                  items={[
                    { label: s.mcpImportByJson, run: () => setImportOpen(true) },
                    { label: s.mcpDirectConfig, run: () => setEditor(emptyEditor()) },
                  ]}
                >
                  {s.add}
                </MenuButton>
              </div>
              {panel.writeFailed && <p className="connectors-error">{s.mcpSaveError}</p>}
              {panel.loadFailed ? (
                <p className="connectors-error">{s.mcpLoadError}</p>
              ) : shown.length === 0 ? (
                <p className="settings-empty">{search ? s.mcpNoResults : s.mcpNoServers}</p>
              ) : (
                <div className="connectors-grid">
                  {shown.map((entry) => (
                    <ServerCard
                      key={entry.id}
                      entry={entry}
                      onConfigure={() => configure(entry)}
                      onDelete={() => remove(entry)}
                    />
                  ))}
                </div>
              )}
            </div>
          ) : (
            <McpSettingsTab settings={settings} onSettingsChange={onSettingsChange} path={panel.appConfigPath} />
          )}
        </>
      )}
      <ServerEditor state={editor} onChange={setEditor} onSave={saveEditor} onClose={() => setEditor(null)} />
      <JsonImportDialog open={importOpen} onClose={() => setImportOpen(false)} onImport={importText} />
      <ApiKeyDialog
        connector={keyConnector}
        onClose={() => setKeyConnector(undefined)}
        onSaved={() => void panel.reload()}
      />
      <ZoteroDialog open={zoteroOpen} onClose={() => setZoteroOpen(false)} onChanged={() => void panel.reload()} />
    </div>
  );
}

function McpSettingsTab({
  settings,
  onSettingsChange,
  path,
}: ConnectorsPanelProps & {
  path: string | undefined;
}) {
  const { t } = useLanguage();
  const s = t.settings;
  const defaultPath = useDefaultMcpConfigPath(path === undefined);
  const shownPath = path ?? defaultPath;
  const enabled = settings.mcpEnabled !== false;
  return (
    <div role="tabpanel" className="settings-page">
      <section className="settings-card">
        <SwitchRow
          label={s.mcpEnabled}
          description={s.mcpEnabledDescription}
          checked={enabled}
          onChange={(checked) => onSettingsChange({ ...settings, mcpEnabled: checked })}
        />
      </section>
      <section className={`settings-card${enabled ? '' : ' dimmed'}`} data-testid="mcp-config-path">
        <h4 className="settings-card-title">{s.mcpConfigPath}</h4>
        <div className="path-row">
          <span className="path-text" title={shownPath}>
            {shownPath}
          </span>
          <button
            type="button"
            className="icon-button"
            aria-label={s.mcpConfigPath}
            title={s.mcpConfigPath}
            disabled={!shownPath}
            onClick={() => void openWithSystem(shownPath, '[MCP] Failed to open folder:')}
          >
            <Icon name="folder" />
          </button>
        </div>
      </section>
    </div>
  );
}
