// Test support: renders a screen inside the interface's providers and a memory router, with the
// settings language chosen up front.
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { createMemoryRouter, RouterProvider, type RouteObject } from 'react-router-dom';
import { StaticTarnwickProvider } from '../account/AccountProvider';
import { signedOutAccount } from '../account/testing/signedOutAccount';
import { ClientConfigProvider } from '../settings/ClientConfigProvider';
import { LanguageProvider } from '../settings/LanguageProvider';
import type { LanguageCode } from '../i18n/types';
import { SETTINGS_STORAGE_KEY } from '../settings/localStore';
import { resetSettingsStoreForTests } from '../settings/store';
import { ThemeProvider } from '../settings/ThemeProvider';
import { SettingsDialogProvider } from '../components/layout/SettingsDialogSlot';
import { SettingsDialog } from '../pages/settings/SettingsDialog';

/** The screen inside the interface's providers and a memory router, not drawn yet. */
export function withProviders(
  ui: ReactElement,
  { language = 'en-US' as LanguageCode, path = '/', routes = [] as RouteObject[], account = signedOutAccount } = {},
) {
  localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify({ language }));
  resetSettingsStoreForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  const router = createMemoryRouter([{ path, element: ui }, ...routes], { initialEntries: [path] });
  const tree = (
    <ClientConfigProvider>
      <LanguageProvider>
        <ThemeProvider>
          <StaticTarnwickProvider value={account}>
            <SettingsDialogProvider value={SettingsDialog}>
              <RouterProvider router={router} />
            </SettingsDialogProvider>
          </StaticTarnwickProvider>
        </ThemeProvider>
      </LanguageProvider>
    </ClientConfigProvider>
  );
  return { router, tree };
}

export function renderWithProviders(ui: ReactElement, options: Parameters<typeof withProviders>[1] = {}) {
  const { router, tree } = withProviders(ui, options);
  return { router, ...render(tree) };
}
