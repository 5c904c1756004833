import { useState } from 'react';
import './dataEngine.css';
import { useLanguage } from '../../i18n/useLanguage';
import { getSettings, saveSettings } from '../../settings/store';
import type { Settings } from '../../settings/types';
import { ConnectorsPanel } from '../../components/connectors/ConnectorsPanel';
import { PageFrame } from '../../components/layout/PageFrame';
import { useTaskList } from '../../components/layout/useTaskList';

/** The connectors page: the panel under the page's title, saving the settings it changes. */
export function DataEnginePage() {
  const { t } = useLanguage();
  const { tasks, runningTaskIds, handlers } = useTaskList({ reloadOnPin: false });
  const [settings, setSettings] = useState<Settings>(getSettings);
  const onSettingsChange = (next: Settings) => {
    setSettings(next);
    saveSettings(next).catch((error: unknown) => console.error('[Settings] Failed to save settings:', error));
  };
  return (
    <PageFrame
      sidebar={{
        tasks,
        runningTaskIds,
        onDeleteTask: handlers.onDeleteTask,
        onToggleFavorite: handlers.onToggleFavorite,
      }}
    >
      <div className="data-engine-page">
        <h1>{t.nav.dataEngine}</h1>
        <ConnectorsPanel settings={settings} onSettingsChange={onSettingsChange} />
      </div>
    </PageFrame>
  );
}
