import { render, screen, waitFor } from '@testing-library/react';
import { SETTINGS_STORAGE_KEY } from './localStore';
import { resetSettingsStoreForTests } from './store';
import { defaultClientConfig } from '../i18n/clientConfig';
import { useClientConfig } from '../i18n/useClientConfig';
import { ClientConfigProvider } from './ClientConfigProvider';
import { LanguageProvider } from './LanguageProvider';

function Shown() {
  const { config, loaded } = useClientConfig();
  return (
    <>
      <p data-testid="config">{loaded ? `${config.wechatId} ${config.logoPath}` : 'loading'}</p>
      <p data-testid="names">{loaded ? `${config.appName.zh} ${config.appName.en}` : ''}</p>
    </>
  );
}

function renderWith(reply: Response | Error) {
  const fetchSpy = vi.spyOn(globalThis, 'fetch').mockImplementation(async () => {
    if (reply instanceof Error) throw reply;
    return reply;
  });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  render(
    <ClientConfigProvider>
      <LanguageProvider>
        <Shown />
      </LanguageProvider>
    </ClientConfigProvider>,
  );
  return fetchSpy;
}

describe('ClientConfigProvider', () => {
  it('loads the file past the cache and shows an id found inside wechat', async () => {
    const fetchSpy = renderWith(Response.json({ wechat: { id: 'inner' }, logoPath: '/other.png' }));
    await waitFor(() => expect(screen.getByTestId('config')).toHaveTextContent('inner /other.png'));
    expect(fetchSpy).toHaveBeenCalledWith('/client-config.json', expect.objectContaining({ cache: 'no-store' }));
  });

  it.each([
    ['an array', Response.json(['x'])],
    ['an error status', new Response('gone', { status: 404 })],
    ['no answer', new TypeError('Failed to fetch')],
  ])('keeps the built-in values for %s', async (_, reply) => {
    renderWith(reply);
    await waitFor(() =>
      expect(screen.getByTestId('config')).toHaveTextContent(
        `${defaultClientConfig.wechatId} ${defaultClientConfig.logoPath}`,
      ),
    );
  });

  it('carries the product names in force, not the file’s', async () => {
    localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify({ appNameEn: ' Lab ' }));
    resetSettingsStoreForTests();
    renderWith(Response.json({ appName: { zh: '别名', en: 'Other' } }));
    await waitFor(() => expect(screen.getByTestId('names')).toHaveTextContent('砚澜 Lab'));
    localStorage.clear();
    resetSettingsStoreForTests();
  });
});
