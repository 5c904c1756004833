// The account's model access as the run client needs it. The account client registers its source
// with `setModelAccessSource`. Until it does, the access comes from a plain record the page may carry
// in `window.__VORENDALE_MODEL_ACCESS__` (how the browser tests give a signed-in account's models);
// without one nobody has model access, so every run is refused with "model not configured".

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

function pageRecordSource(): ModelAccess {
  const record = typeof window === 'undefined' ? undefined : window.__VORENDALE_MODEL_ACCESS__;
  return record ? modelAccessOfRecord(record) : NO_MODEL_ACCESS;
}

let source: () => ModelAccess = pageRecordSource;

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
