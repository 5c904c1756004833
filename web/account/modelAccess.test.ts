import { keyValueStorageKey, SETTINGS_STORAGE_KEY } from '../settings/localStore';
import { resetSettingsStoreForTests } from '../settings/store';
import {
  getAgentBaseUrl,
  getAgentModel,
  getDefaultGenImageModel,
  getDefaultGenTextModel,
  getModelsBaseUrl,
  normalizeAgentBaseUrl,
  selectModelApiKey,
} from './modelAccess';
import { BOOTSTRAP_KEY } from './storage';
import type { BootstrapModels } from './types';

const sonnet = { id: 1, model_code: 'claude-sonnet-4-5', model_name: 'Sonnet' };
const writer = { id: 2, model_code: 'standin-writer', model_name: 'Writer' };
const painter = { id: 3, model_code: 'standin-painter', model_name: 'Painter' };

const fixture: BootstrapModels = {
  groups: { text: [sonnet, writer], image: [painter] },
  tokens: [
    { api_key: 'key-late', expire_time: 200, groups: { text: [sonnet, writer] } },
    { api_key: 'key-open', groups: { text: [sonnet], image: [painter] } },
    { api_key: 'key-early', expire_time: 100, groups: { text: [writer] } },
  ],
  api_keys: ['fallback-key'],
  base_url: '',
  vendor: {
    vendor_code: 'v',
    base_url: 'https://vendor.example/',
    api_config: '{"claude_code_base_url":" ","anthropicBaseUrl":"https://agent.example/v1/messages/"}',
  },
};

function storeModels(models: BootstrapModels, settings: Record<string, unknown> = {}) {
  localStorage.clear();
  localStorage.setItem(
    keyValueStorageKey(BOOTSTRAP_KEY),
    JSON.stringify({ fetchedAt: 1, stale: false, data: { models } }),
  );
  localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify(settings));
  resetSettingsStoreForTests();
}

describe('model access', () => {
  it('resolves keys by expiry and model', () => {
    storeModels(fixture);
    expect(selectModelApiKey('standin-writer')).toBe('key-early');
    expect(selectModelApiKey('claude-sonnet-4-5')).toBe('key-late');
    expect(selectModelApiKey('standin-painter', 'image')).toBe('key-open');
    expect(selectModelApiKey('unknown')).toBe('key-early');
    storeModels({ ...fixture, tokens: [] });
    expect(selectModelApiKey()).toBe('fallback-key');
    storeModels({});
    expect(selectModelApiKey()).toBeNull();
  });

  it('picks the agent model and the defaults', () => {
    storeModels(fixture);
    expect(getAgentModel()).toEqual(sonnet);
    expect(getDefaultGenTextModel()).toEqual(writer);
    expect(getDefaultGenImageModel()).toEqual(painter);
    storeModels(fixture, { genTextModel: 'claude-sonnet-4-5' });
    expect(getDefaultGenTextModel()).toEqual(sonnet);
    storeModels({ groups: { text: [sonnet] } });
    expect(getDefaultGenTextModel()).toEqual(sonnet);
    expect(getDefaultGenImageModel()).toBeNull();
  });

  it('reads the agent base address from the vendor configuration, else the models', () => {
    storeModels(fixture);
    expect(getAgentBaseUrl()).toBe('https://agent.example');
    expect(getModelsBaseUrl()).toBe('https://vendor.example/');
    storeModels({ ...fixture, vendor: { base_url: 'https://vendor.example/v1/' } });
    expect(getAgentBaseUrl()).toBe('https://vendor.example/v1');
    storeModels({});
    expect(getAgentBaseUrl()).toBe('');
  });

  it.each([
    ['https://h/v1/messages/count_tokens', 'https://h'],
    ['https://h/V1/Messages//', 'https://h'],
    ['https://h/api/messages', 'https://h/api'],
    ['  https://h/v1/ ', 'https://h/v1'],
  ])('normalises %s', (input, want) => {
    expect(normalizeAgentBaseUrl(input)).toBe(want);
  });
});
