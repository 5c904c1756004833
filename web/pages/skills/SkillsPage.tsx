// The skills page: the installed skills, the skill repository and the skills switch, one view at a time.
import { useState } from 'react';
import { PlaceholderPage } from '../../components/layout/PlaceholderPage';
import { InstalledSkillsView } from '../../components/skills/InstalledSkillsView';
import { useLanguage } from '../../i18n/useLanguage';
import { getSettings, saveSettings } from '../../settings/store';
import type { Settings } from '../../settings/types';
import { SkillHubPanel } from './SkillHubPanel';
import { SkillsSettingsView } from './SkillsSettingsView';

type View = 'installed' | 'repository' | 'settings';

export function SkillsPage() {
  const { t } = useLanguage();
  const [view, setView] = useState<View>('installed');
  const [settings, setSettings] = useState<Settings>(getSettings);
  const change = (next: Settings) => {
    setSettings(next);
    saveSettings(next).catch((error: unknown) => console.error('[Settings] Failed to save settings:', error));
  };
  const tabs: [View, string][] = [
    ['installed', t.settings.skillsInstalled],
    ['repository', t.settings.skillsRepository],
    ['settings', t.nav.settings],
  ];
  return (
    <PlaceholderPage title={t.nav.skills}>
      <div className="skills-tabs" role="tablist">
        {tabs.map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            className="skills-tab"
            aria-selected={view === id}
            onClick={() => setView(id)}
          >
            {label}
          </button>
        ))}
      </div>
      <div role="tabpanel">
        {view === 'installed' && <InstalledSkillsView skillsEnabled={settings.skillsEnabled !== false} />}
        {view === 'repository' && <SkillHubPanel />}
        {view === 'settings' && <SkillsSettingsView settings={settings} onSettingsChange={change} />}
      </div>
    </PlaceholderPage>
  );
}
