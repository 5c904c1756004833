import { SETTINGS_STORAGE_KEY } from './localStore';
import { resetSettingsStoreForTests } from './store';
import { getCurrentAppName, getProgressTexts } from './settingsTexts';

function withSettings(stored: Record<string, unknown>) {
  localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify(stored));
  resetSettingsStoreForTests();
}

afterEach(() => {
  localStorage.clear();
  resetSettingsStoreForTests();
});

describe('texts outside the screens', () => {
  it.each([
    [{ language: 'en-US', appNameEn: '  Lab ' }, 'Lab'],
    [{ language: 'en-US', appNameEn: '' }, 'Vorendale'],
    [{ language: '', appNameZh: '书斋' }, '书斋'],
    [{ language: 'de-DE' }, '砚澜'],
  ])('the product name for %j is %s', (stored, want) => {
    withSettings(stored);
    expect(getCurrentAppName()).toBe(want);
  });

  it('takes the progress texts from the settings language, Chinese when it names no dictionary', () => {
    withSettings({ language: 'en-US' });
    expect(getProgressTexts().timeout).toBe('Task taking too long, consider stopping and retrying');
    withSettings({ language: 'xx' });
    expect(getProgressTexts().timeout).toBe('处理时间过长，建议停止任务后重试');
  });
});
