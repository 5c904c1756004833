// The account's model access as the run client needs it. The account client registers its source
// with `setModelAccessSource`; until one is registered nobody has model access, so every run is
// refused with "model not configured" before a request is sent.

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

let source: () => ModelAccess = () => NO_MODEL_ACCESS;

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
