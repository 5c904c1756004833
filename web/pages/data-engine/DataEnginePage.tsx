import { useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { getSettings, saveSettings } from '../../settings/store';
import type { Settings } from '../../settings/types';
import { ConnectorsPanel } from '../../components/connectors/ConnectorsPanel';
import { PlaceholderPage } from '../../components/layout/PlaceholderPage';

/** The connectors page: the panel under the page's title, saving the settings it changes. */
export function DataEnginePage() {
  const { t } = useLanguage();
  const [settings, setSettings] = useState<Settings>(getSettings);
  const onSettingsChange = (next: Settings) => {
    setSettings(next);
    saveSettings(next).catch((error: unknown) => console.error('[Settings] Failed to save settings:', error));
  };
  return (
    <PlaceholderPage title={t.nav.dataEngine}>
      <ConnectorsPanel settings={settings} onSettingsChange={onSettingsChange} />
    </PlaceholderPage>
  );
}
