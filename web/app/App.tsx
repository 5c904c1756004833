import { StrictMode, useState } from 'react';
import { createBrowserRouter, RouterProvider } from 'react-router-dom';
import { TarnwickProvider } from '../account/AccountProvider';
import { ClientConfigProvider } from '../settings/ClientConfigProvider';
import { LanguageProvider } from '../settings/LanguageProvider';
import { SettingsDialogProvider } from '../components/layout/SettingsDialogSlot';
import { SettingsDialog } from '../pages/settings/SettingsDialog';
import { ThemeProvider } from '../settings/ThemeProvider';
import { routes } from './routes';

function Router() {
  const [router] = useState(() => createBrowserRouter(routes));
  return <RouterProvider router={router} />;
}

/** The interface from the outside in: configuration, language, theme, account, the settings dialog, router. */
export function App() {
  return (
    <StrictMode>
      <ClientConfigProvider>
        <LanguageProvider>
          <ThemeProvider>
            <TarnwickProvider>
              <SettingsDialogProvider value={SettingsDialog}>
                <Router />
              </SettingsDialogProvider>
            </TarnwickProvider>
          </ThemeProvider>
        </LanguageProvider>
      </ClientConfigProvider>
    </StrictMode>
  );
}
