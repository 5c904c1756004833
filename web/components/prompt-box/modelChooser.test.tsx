import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { StaticTarnwickProvider } from '../../account/AccountProvider';
import { BOOTSTRAP_KEY } from '../../account/storage';
import { signedOutAccount } from '../../account/testing/signedOutAccount';
import type { BootstrapModels } from '../../account/types';
import { keyValueStorageKey, SETTINGS_STORAGE_KEY } from '../../settings/localStore';
import { getSettings, resetSettingsStoreForTests } from '../../settings/store';
import { modelChooserEntries, type ModelRef } from './modelChooser';
import { textAreaHeight } from './textAreaHeight';
import { useModelChooser } from './useModelChooser';

const models: BootstrapModels = {
  groups: {
    text: [
      { model_code: 'claude-sonnet-4-5', model_name: 'Sonnet' },
      { model_code: 'standin-writer', model_name: 'Writer' },
    ],
  },
  tokens: [{ api_key: 'key-1', groups: { text: [{ model_code: 'standin-writer', model_name: 'Writer' }] } }],
  base_url: 'http://models.example',
  vendor: { vendor_code: 'standin', name: 'Stand-in' },
};

function store(bootstrap: BootstrapModels, settings: Record<string, unknown> = {}) {
  localStorage.clear();
  localStorage.setItem(
    keyValueStorageKey(BOOTSTRAP_KEY),
    JSON.stringify({ fetchedAt: 1, stale: false, data: { models: bootstrap } }),
  );
  localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify(settings));
  resetSettingsStoreForTests();
}

const wrapper = ({ children }: { children: ReactNode }) => (
  <StaticTarnwickProvider value={signedOutAccount}>{children}</StaticTarnwickProvider>
);
const startOf = (preferred?: ModelRef) =>
  renderHook(() => useModelChooser(preferred), { wrapper }).result.current.value;

describe('model chooser entries', () => {
  it('has one entry per text model in the account order, named by the vendor or "Remote"', () => {
    store(models);
    expect(modelChooserEntries()).toEqual([
      {
        providerId: 'standin',
        providerName: 'Stand-in',
        modelName: 'claude-sonnet-4-5',
        apiKey: 'key-1',
        baseUrl: 'http://models.example',
      },
      {
        providerId: 'standin',
        providerName: 'Stand-in',
        modelName: 'standin-writer',
        apiKey: 'key-1',
        baseUrl: 'http://models.example',
      },
    ]);
    store({ groups: { text: [{ model_code: 'm', model_name: 'M' }] } });
    expect(modelChooserEntries()).toEqual([
      { providerId: 'remote', providerName: 'Remote', modelName: 'm', apiKey: '', baseUrl: '' },
    ]);
  });
});

describe('where the chooser starts', () => {
  it.each([
    [
      'the launch model when it is among the entries',
      { provider: 'standin', model: 'claude-sonnet-4-5' },
      'standin-writer',
      'standin:claude-sonnet-4-5',
    ],
    [
      'the saved model when the launch model is not',
      { provider: 'other', model: 'claude-sonnet-4-5' },
      'standin-writer',
      'standin:standin-writer',
    ],
    ['the saved model without a launch model', undefined, 'standin-writer', 'standin:standin-writer'],
    ["empty when the saved model is not the account's", { provider: 'standin', model: 'gone' }, 'gone', ''],
    ['empty with nothing saved', undefined, '', ''],
  ])('%s', (_, launch, saved, start) => {
    store(models, { genTextModel: saved });
    expect(startOf(launch)).toBe(start);
  });

  it('saves a choice as the default of later boxes, and ignores a value that is no entry', () => {
    store(models);
    const { result } = renderHook(() => useModelChooser(), { wrapper });
    act(() => result.current.choose('standin:missing'));
    expect(result.current.selected).toBeUndefined();
    act(() => result.current.choose('standin:standin-writer'));
    expect(result.current.selected).toEqual({
      provider: 'standin',
      providerName: 'Stand-in',
      model: 'standin-writer',
      apiKey: 'key-1',
      baseUrl: 'http://models.example',
    });
    expect(getSettings()).toMatchObject({ genTextProvider: 'standin', genTextModel: 'standin-writer' });
    expect(startOf()).toBe('standin:standin-writer');
  });
});

describe('text area height', () => {
  it.each([
    [0, 'home', 56, false],
    [120, 'home', 120, false],
    [500, 'home', 200, true],
    [0, 'reply', 20, false],
    [120, 'reply', 120, false],
    [121, 'reply', 120, true],
  ] as const)('content of %i px in the %s box gives %i px (scrolls: %s)', (content, variant, height, scrolls) => {
    expect(textAreaHeight(content, variant)).toEqual({ height, scrolls });
  });
});
