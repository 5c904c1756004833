import { BOOTSTRAP_KEY } from '../account/storage';
import type { BootstrapModels, ModelRecord } from '../account/types';
import { keyValueStorageKey, SETTINGS_STORAGE_KEY } from '../settings/localStore';
import { resetSettingsStoreForTests } from '../settings/store';
import { getModelConfig } from './runConfig';

// The account's cached bootstrap as a signed-in user has it, with the given text models.
function storeTextModels(text: ModelRecord[]) {
  const models: BootstrapModels = {
    groups: { text, image: [] },
    tokens: [{ api_key: 'key-1', groups: { text } }],
    base_url: 'https://models.example',
    vendor: {
      vendor_code: 'v',
      base_url: 'https://vendor.example',
      api_config: { anthropic_base_url: 'https://agent.example/v1/messages' },
    },
  };
  localStorage.clear();
  localStorage.setItem(
    keyValueStorageKey(BOOTSTRAP_KEY),
    JSON.stringify({ fetchedAt: 1, stale: false, data: { models } }),
  );
  localStorage.setItem(SETTINGS_STORAGE_KEY, '{}');
  resetSettingsStoreForTests();
}

const model = (id: number, model_code: string, model_name: string): ModelRecord => ({ id, model_code, model_name });

describe('the agent model of a run', () => {
  // A model is the agent's when its code and name, joined, name "claude": either one is enough.
  it.each([
    ['code only', [model(1, 'claude-sonnet-4-5', 'Sonnet 4.5')], 'claude-sonnet-4-5'],
    ['name only', [model(1, 'cc-large', 'Claude Large')], 'cc-large'],
    ['both', [model(1, 'gpt-5', 'GPT'), model(2, 'claude-opus', 'Claude Opus')], 'claude-opus'],
  ])('is found by the %s', (_, text, expected) => {
    storeTextModels(text);
    expect(getModelConfig()).toEqual({ apiKey: 'key-1', baseUrl: 'https://agent.example', model: expected });
  });

  it('is absent when no text model names claude', () => {
    storeTextModels([model(1, 'gpt-5', 'GPT 5')]);
    expect(getModelConfig()).toBeUndefined();
  });
});
