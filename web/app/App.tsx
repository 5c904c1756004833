import { lazy, StrictMode, Suspense, useState } from 'react';
import { createBrowserRouter, RouterProvider } from 'react-router-dom';
import { TarnwickProvider } from '../account/AccountProvider';
import { ClientConfigProvider } from '../settings/ClientConfigProvider';
import { LanguageProvider } from '../settings/LanguageProvider';
import { SettingsDialogProvider, type SettingsDialogProps } from '../components/layout/SettingsDialogSlot';
import { ThemeProvider } from '../settings/ThemeProvider';
import { routes } from './routes';

const SettingsDialog = lazy(() =>
  import('../pages/settings/SettingsDialog').then((m) => ({ default: m.SettingsDialog })),
);

/** The settings dialog, its code loaded the first time it opens; closed before that, it draws nothing. */
function LazySettingsDialog(props: SettingsDialogProps) {
  const [opened, setOpened] = useState(props.open);
  if (props.open && !opened) setOpened(true);
  if (!opened) return null;
  return (
    <Suspense fallback={null}>
      <SettingsDialog {...props} />
    </Suspense>
  );
}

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
              <SettingsDialogProvider value={LazySettingsDialog}>
                <Router />
              </SettingsDialogProvider>
            </TarnwickProvider>
          </ThemeProvider>
        </LanguageProvider>
      </ClientConfigProvider>
    </StrictMode>
  );
}
