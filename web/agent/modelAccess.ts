// The account's model access as the run client needs it, read from the signed-in account's cached
// bootstrap at every request. A plain record the page carries in `window.__VORENDALE_MODEL_ACCESS__`
// takes its place (browser tests give a fixed set of models that way); `setModelAccessSource` replaces
// both. Without models every run is refused with "model not configured".
import { getAgentBaseUrl, getCachedModels, getImageModels, getModelsBaseUrl, getTextModels, selectModelApiKey } from '../account/modelAccess';
import type { ModelRecord } from '../account/types';

export interface AccountModel {
  code: string;
  name: string;
}

export interface ModelAccess {
  textModels: AccountModel[];
  imageModels: AccountModel[];
  /** The `vendor_code` of the account's vendor, or null. */
  vendorCode: string | null;
  /** Base address of agent runs. */
  agentBaseUrl: string;
  /** Base address of the generation models. */
  modelsBaseUrl: string;
  apiKeyFor(modelCode: string, kind: 'text' | 'image'): string;
}

export const NO_MODEL_ACCESS: ModelAccess = {
  textModels: [],
  imageModels: [],
  vendorCode: null,
  agentBaseUrl: '',
  modelsBaseUrl: '',
  apiKeyFor: () => '',
};

/** The plain-data form of a model access record placed on the page. */
export interface ModelAccessRecord extends Omit<ModelAccess, 'apiKeyFor'> {
  apiKeys: Record<string, string>;
}

declare global {
  interface Window {
    __VORENDALE_MODEL_ACCESS__?: ModelAccessRecord;
  }
}

export function modelAccessOfRecord(record: ModelAccessRecord): ModelAccess {
  return { ...record, apiKeyFor: (code) => record.apiKeys[code] ?? '' };
}

const toModel = (m: ModelRecord): AccountModel => ({ code: m.model_code, name: m.model_name });

function accountSource(): ModelAccess {
  return {
    textModels: getTextModels().map(toModel),
    imageModels: getImageModels().map(toModel),
    vendorCode: getCachedModels()?.vendor?.vendor_code ?? null,
    agentBaseUrl: getAgentBaseUrl(),
    modelsBaseUrl: getModelsBaseUrl(),
    apiKeyFor: (code, kind) => selectModelApiKey(code, kind) ?? '',
  };
}

function pageOrAccountSource(): ModelAccess {
  const record = typeof window === 'undefined' ? undefined : window.__VORENDALE_MODEL_ACCESS__;
  return record ? modelAccessOfRecord(record) : accountSource();
}

let source: () => ModelAccess = pageOrAccountSource;

/** Points the run client at the account's model access (read anew for every request). */
export function setModelAccessSource(next: () => ModelAccess): void {
  source = next;
}

/** The account's model access at this moment; a failing source counts as no access. */
export function resolveModelAccess(): ModelAccess {
  try {
    return source();
  } catch (error) {
    console.warn('[config] Failed to read model access:', error);
    return NO_MODEL_ACCESS;
  }
}
