import { createRoot } from 'react-dom/client';
import './app/styles.css';
import { installFrontendLogHooks } from './service/frontendLog';
import { initializeSettings, syncSettingsWithBackend } from './settings/store';
import { App } from './app/App';

// Start-up: the log hooks, then the settings (a failure is logged and the interface draws anyway),
// then the interface.
async function start(): Promise<void> {
  installFrontendLogHooks();
  try {
    const settings = await initializeSettings();
    void syncSettingsWithBackend(settings).catch((error: unknown) =>
      console.error('[Startup] Failed to sync settings:', error),
    );
  } catch (error) {
    console.error('[Startup] Failed to initialize settings:', error);
  }
  createRoot(document.getElementById('root')!).render(<App />);
}

void start();
