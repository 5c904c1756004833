import { StrictMode, useState } from 'react';
import { createBrowserRouter, RouterProvider } from 'react-router-dom';
import { TarnwickProvider } from '../account/AccountProvider';
import { ClientConfigProvider } from '../i18n/ClientConfigProvider';
import { LanguageProvider } from '../i18n/LanguageProvider';
import { ThemeProvider } from '../settings/ThemeProvider';
import { routes } from './routes';

function Router() {
  const [router] = useState(() => createBrowserRouter(routes));
  return <RouterProvider router={router} />;
}

/** The interface from the outside in: configuration, language, theme, account, router. */
export function App() {
  return (
    <StrictMode>
      <ClientConfigProvider>
        <LanguageProvider>
          <ThemeProvider>
            <TarnwickProvider>
              <Router />
            </TarnwickProvider>
          </ThemeProvider>
        </LanguageProvider>
      </ClientConfigProvider>
    </StrictMode>
  );
}
