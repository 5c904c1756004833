import { act, render, renderHook, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { SETTINGS_STORAGE_KEY, SETTINGS_UPDATED_EVENT } from './localStore';
import { getSettings, resetSettingsStoreForTests } from './store';
import { useAppName, useLanguage } from '../i18n/useLanguage';
import { LanguageProvider } from './LanguageProvider';

function Probe() {
  const { t, tt, setLanguage } = useLanguage();
  const { appName } = useAppName();
  return (
    <div>
      <p>{t.nav.newTask}</p>
      <p>{tt('task.stepsCount', { count: 3 })}</p>
      <p data-testid="name">{appName}</p>
      <button onClick={() => setLanguage('en-US')}>en</button>
    </div>
  );
}

function start(stored: Record<string, unknown> | null, browserTag: string) {
  localStorage.clear();
  if (stored) localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify(stored));
  resetSettingsStoreForTests();
  vi.spyOn(navigator, 'language', 'get').mockReturnValue(browserTag);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  return render(
    <LanguageProvider>
      <Probe />
    </LanguageProvider>,
  );
}

describe('LanguageProvider', () => {
  it('detects and saves the language on a first start, and keeps the document in step', async () => {
    start(null, 'zh-TW');
    expect(screen.getByText('新对话')).toBeInTheDocument();
    expect(getSettings().language).toBe('zh-CN');
    expect(document.documentElement.lang).toBe('zh-CN');
    expect(document.title).toBe('砚澜');
    await userEvent.click(screen.getByRole('button', { name: 'en' }));
    expect(screen.getByText('Steps (3)')).toBeInTheDocument();
    expect(document.documentElement.lang).toBe('en-US');
    expect(document.title).toBe('Vorendale');
    expect(JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY)!).language).toBe('en-US');
  });

  it('treats a stored code without a dictionary as not chosen', () => {
    start({ language: 'fr-FR' }, 'fr-FR');
    expect(screen.getByText('New Conversation')).toBeInTheDocument();
    expect(getSettings().language).toBe('en-US');
  });

  it('follows name changes announced by the settings event, trimmed, blank back to the default', () => {
    start({ language: 'en-US', appNameEn: '  Lab  ' }, 'en');
    expect(screen.getByTestId('name')).toHaveTextContent(/^Lab$/);
    act(() => {
      window.dispatchEvent(new CustomEvent(SETTINGS_UPDATED_EVENT, { detail: { ...getSettings(), appNameEn: ' ' } }));
    });
    expect(screen.getByTestId('name')).toHaveTextContent('Vorendale');
    expect(document.title).toBe('Vorendale');
  });

  it('refuses to be used outside its provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useLanguage())).toThrow('useLanguage must be used within a LanguageProvider');
  });
});
