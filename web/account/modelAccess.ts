// Turns the cached bootstrap into what an agent run needs: its model, base address and key. Every call
// re-reads the bootstrap from storage, so a newly stored one is seen at once.
import { getSettings } from '../settings/store';
import { readBootstrapCache } from './storage';
import type { AccessToken, BootstrapModels, ModelKind, ModelRecord } from './types';

const AGENT_BASE_URL_KEYS = [
  'claude_code_base_url',
  'anthropic_base_url',
  'claude_base_url',
  'cc_base_url',
  'claudeCodeBaseUrl',
  'anthropicBaseUrl',
  'claudeBaseUrl',
  'ccBaseUrl',
  'base_url',
  'baseUrl',
  'api_url',
  'apiUrl',
] as const;

const ENDPOINT_SUFFIXES = ['/v1/messages/count_tokens', '/v1/messages', '/messages'];

export function getCachedModels(): BootstrapModels | null {
  return readBootstrapCache()?.data?.models ?? null;
}

export const getTextModels = (): ModelRecord[] => getCachedModels()?.groups?.text ?? [];
export const getImageModels = (): ModelRecord[] => getCachedModels()?.groups?.image ?? [];
export const getModelTokens = (): AccessToken[] => getCachedModels()?.tokens ?? [];

export function getModelsBaseUrl(): string {
  const models = getCachedModels();
  return models?.base_url || models?.vendor?.base_url || '';
}

function apiConfig(value: unknown): Record<string, unknown> | null {
  let parsed = value;
  if (typeof value === 'string') {
    try {
      parsed = JSON.parse(value);
    } catch {
      return null;
    }
  }
  return parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed)
    ? (parsed as Record<string, unknown>)
    : null;
}

export function normalizeAgentBaseUrl(value: string): string {
  let url = value.trim().replace(/\/+$/, '');
  for (const suffix of ENDPOINT_SUFFIXES) {
    if (url.toLowerCase().endsWith(suffix)) url = url.slice(0, -suffix.length);
  }
  return url;
}

export function getAgentBaseUrl(): string {
  const models = getCachedModels();
  const config = apiConfig(models?.vendor?.api_config);
  const configured = AGENT_BASE_URL_KEYS.map((key) => config?.[key]).find(
    (v): v is string => typeof v === 'string' && v.trim() !== '',
  );
  const found = configured ?? (models?.base_url || models?.vendor?.base_url || '');
  return found ? normalizeAgentBaseUrl(found) : '';
}

function byExpiry(tokens: AccessToken[]): AccessToken[] {
  const expiry = (t: AccessToken) => (typeof t.expire_time === 'number' ? t.expire_time : Number.POSITIVE_INFINITY);
  return [...tokens].sort((a, b) => expiry(a) - expiry(b));
}

export function selectModelApiKey(modelCode?: string, kind: ModelKind = 'text'): string | null {
  const ordered = byExpiry(getModelTokens());
  if (modelCode) {
    const match = ordered.find((t) => t.groups?.[kind]?.some((m) => m.model_code === modelCode));
    if (match?.api_key) return match.api_key;
  }
  if (ordered[0]?.api_key) return ordered[0].api_key;
  return getCachedModels()?.api_keys?.[0] ?? null;
}

const isClaudeModel = (m: ModelRecord) => `${m.model_code} ${m.model_name}`.toLowerCase().includes('claude');

export function getAgentModel(): ModelRecord | null {
  return getTextModels().find(isClaudeModel) ?? null;
}

export function getDefaultGenTextModel(): ModelRecord | null {
  const models = getTextModels();
  const chosen = getSettings().genTextModel;
  return models.find((m) => m.model_code === chosen) ?? models.find((m) => !isClaudeModel(m)) ?? models[0] ?? null;
}

export function getDefaultGenImageModel(): ModelRecord | null {
  const models = getImageModels();
  const chosen = getSettings().genImageModel;
  return models.find((m) => m.model_code === chosen) ?? models[0] ?? null;
}
