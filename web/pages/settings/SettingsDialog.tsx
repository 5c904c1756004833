import { type ComponentType, useEffect, useState } from 'react';
import './settings.css';
import { useAppName, useLanguage } from '../../i18n/useLanguage';
import { getDataDir, getMcpConfigPath, getSkillsDir, toHomeRelativePath } from '../../settings/paths';
import { getSettings, saveSettings, syncSettingsWithBackend } from '../../settings/store';
import type { Settings } from '../../settings/types';
import { Dialog } from '../../components/Dialog';
import { AccountSettings } from './AccountSettings';
import { ModelSettings } from './ModelSettings';
import { WorkspaceSettings } from './WorkspaceSettings';
import { GeneralSettings } from './GeneralSettings';
import { AgentsSettings, SoulSettings } from './prompt-documents/PromptDocumentSettings';
import { DataSettings } from './data/DataSettings';
import { AboutSettings } from './about/AboutSettings';
import { ConnectorsPanel } from '../../components/connectors/ConnectorsPanel';
import { Icon } from '../../components/Icon';
import { Logo } from '../../components/Logo';
import type { SettingsCategoryId, SettingsDialogProps } from '../../components/layout/SettingsDialogSlot';
import { settingsCategories } from './settingsCategories';
import { InstalledSkillsView } from '../../components/skills/InstalledSkillsView';

export interface DefaultPaths {
  dataDir: string;
  mcpConfigPath: string;
  skillsDir: string;
}

async function resolveDefaultPaths(): Promise<DefaultPaths> {
  const [dataDir, mcpConfigPath, skillsDir] = await Promise.all(
    [getDataDir(), getMcpConfigPath(), getSkillsDir()].map(async (p) => toHomeRelativePath(await p)),
  );
  return { dataDir, mcpConfigPath, skillsDir };
}

/** What every settings page receives; a page that keeps no settings ignores them. */
export interface SettingsPageProps {
  settings: Settings;
  onSettingsChange: (next: Settings) => void;
  /** Closes the settings dialog (a page that leaves for another screen). */
  onClose?: () => void;
}

/** The page each category shows; a category without one shows the empty text. */
const categoryPages: Partial<Record<SettingsCategoryId, ComponentType<SettingsPageProps>>> = {
  account: AccountSettings,
  general: GeneralSettings,
  workplace: WorkspaceSettings,
  model: ModelSettings,
  soul: SoulSettings,
  agents: AgentsSettings,
  data: DataSettings,
  about: AboutSettings,
  mcp: ConnectorsPanel,
  skills: ({ settings }) => <InstalledSkillsView skillsEnabled={settings.skillsEnabled !== false} />,
};

export function SettingsDialog({ open, onOpenChange, initialCategory }: SettingsDialogProps) {
  const { t } = useLanguage();
  const { appName } = useAppName();
  const [category, setCategory] = useState<SettingsCategoryId>(initialCategory ?? 'account');
  const [settings, setSettings] = useState<Settings>(getSettings);
  // Resolved once per mount for the workspace page, which receives them when it lands.
  const [, setDefaultPaths] = useState<DefaultPaths | null>(null);

  useEffect(() => {
    resolveDefaultPaths().then(setDefaultPaths, (error: unknown) =>
      console.error('[Settings] Failed to resolve default paths:', error),
    );
  }, []);

  // Each opening starts from the stored settings at the given category. Decided while drawing the
  // opening itself, not in an effect after it: an effect runs a moment after the dialog shows, and
  // would take back a category the user chose in that moment.
  const [shownOpen, setShownOpen] = useState(open);
  if (open !== shownOpen) {
    setShownOpen(open);
    if (open) {
      setSettings({ ...getSettings() });
      if (initialCategory) setCategory(initialCategory);
    }
  }

  const onSettingsChange = (next: Settings) => {
    setSettings(next);
    void saveSettings(next).then(() =>
      syncSettingsWithBackend().catch((error: unknown) =>
        console.error('[Settings] Failed to sync with backend:', error),
      ),
    );
  };

  const label = (id: SettingsCategoryId) => t.settings[id];
  const Page = categoryPages[category];
  return (
    <Dialog
      open={open}
      onClose={() => onOpenChange(false)}
      title={t.settings.title}
      hideTitle
      className="settings-dialog"
    >
      <div className="settings-layout">
        <nav className="settings-nav">
          <div className="settings-brand">
            <Logo />
            <span>{appName}</span>
          </div>
          {settingsCategories.map(({ id, icon }) => (
            <button
              key={id}
              type="button"
              className="settings-nav-item"
              aria-current={category === id ? 'page' : undefined}
              onClick={() => setCategory(id)}
            >
              <Icon name={icon} />
              <span>{label(id)}</span>
            </button>
          ))}
        </nav>
        <section className="settings-content" aria-label={label(category)}>
          <header className="settings-header">
            <h3>{label(category)}</h3>
          </header>
          {Page ? (
            <Page settings={settings} onSettingsChange={onSettingsChange} onClose={() => onOpenChange(false)} />
          ) : (
            <p className="placeholder" data-testid={`settings-placeholder-${category}`}>
              {t.common.noData}
            </p>
          )}
        </section>
      </div>
    </Dialog>
  );
}
