// The account's model access as the run client needs it, read from the signed-in account's cached
// bootstrap at every request. Without models every run is refused with "model not configured".
import {
  getAgentBaseUrl,
  getAgentModel,
  getCachedModels,
  getImageModels,
  getModelsBaseUrl,
  getTextModels,
  selectModelApiKey,
} from '../account/modelAccess';
import type { ModelRecord } from '../account/types';

export interface AccountModel {
  code: string;
  name: string;
}

export interface ModelAccess {
  textModels: AccountModel[];
  imageModels: AccountModel[];
  /** The code of the account's agent model (the account module's rule), or null. */
  agentModel: string | null;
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
  agentModel: null,
  vendorCode: null,
  agentBaseUrl: '',
  modelsBaseUrl: '',
  apiKeyFor: () => '',
};

const toModel = (m: ModelRecord): AccountModel => ({ code: m.model_code, name: m.model_name });

function accountSource(): ModelAccess {
  return {
    textModels: getTextModels().map(toModel),
    imageModels: getImageModels().map(toModel),
    agentModel: getAgentModel()?.model_code ?? null,
    vendorCode: getCachedModels()?.vendor?.vendor_code ?? null,
    agentBaseUrl: getAgentBaseUrl(),
    modelsBaseUrl: getModelsBaseUrl(),
    apiKeyFor: (code, kind) => selectModelApiKey(code, kind) ?? '',
  };
}

/** The account's model access at this moment; a failing source counts as no access. */
export function resolveModelAccess(): ModelAccess {
  try {
    return accountSource();
  } catch (error) {
    console.warn('[config] Failed to read model access:', error);
    return NO_MODEL_ACCESS;
  }
}
