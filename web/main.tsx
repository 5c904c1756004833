import { createRoot } from 'react-dom/client';
import './app/styles.css';
import { installFrontendLogHooks } from './service/frontendLog';
import { loadSettingsAtStart, syncSettingsWithBackend } from './settings/store';
import { App } from './app/App';

// Start-up: the log hooks, then the settings (a failure is logged and the interface draws anyway),
// then the interface; the settings are written back beside it.
async function start(): Promise<void> {
  installFrontendLogHooks();
  try {
    const { settings, stored } = await loadSettingsAtStart();
    void stored.catch((error: unknown) => console.error('[Startup] Failed to store settings:', error));
    void syncSettingsWithBackend(settings).catch((error: unknown) =>
      console.error('[Startup] Failed to sync settings:', error),
    );
  } catch (error) {
    console.error('[Startup] Failed to initialize settings:', error);
  }
  createRoot(document.getElementById('root')!).render(<App />);
}

void start();
