// The run configuration sent with every agent request, read from the settings and the account at the
// moment of the request. No function here fails: a value that cannot be built is left out.
import { API_BASE_URL } from '../service/localApi';
import { getSettings } from '../settings/store';
import type { AgentErrorInfo } from './errorInfo';
import { resolveModelAccess, type ModelAccess } from './modelAccess';

export interface ModelConfig {
  apiKey: string;
  baseUrl: string;
  model: string;
}

export interface GenModelConfig extends ModelConfig {
  provider: string;
}

export function getModelConfig(access: ModelAccess = resolveModelAccess()): ModelConfig | undefined {
  const model = access.agentModel;
  const apiKey = model ? access.apiKeyFor(model, 'text') : '';
  if (!model || !apiKey || !access.agentBaseUrl) {
    console.warn(
      '[config] No authorized Claude-compatible remote model or Claude Code endpoint available for agent runtime',
    );
    return undefined;
  }
  return { apiKey, baseUrl: access.agentBaseUrl, model };
}

export function getSandboxConfig() {
  const s = getSettings();
  if (s.sandboxEnabled !== true) return undefined;
  return { enabled: true, provider: s.defaultSandboxProvider, apiEndpoint: API_BASE_URL };
}

const optionalText = (value: string) => (value ? value : undefined);

export function getSkillsConfig() {
  const s = getSettings();
  if (s.skillsEnabled === false) return undefined;
  return {
    enabled: true,
    userDirEnabled: s.skillsUserDirEnabled !== false,
    appDirEnabled: s.skillsAppDirEnabled !== false,
    skillsPath: optionalText(s.skillsPath),
  };
}

export function getMcpConfig() {
  const s = getSettings();
  if (s.mcpEnabled === false) return undefined;
  return {
    enabled: true,
    userDirEnabled: s.mcpUserDirEnabled !== false,
    appDirEnabled: s.mcpAppDirEnabled !== false,
    mcpConfigPath: optionalText(s.mcpConfigPath),
  };
}

function genConfig(access: ModelAccess, model: string, kind: 'text' | 'image'): GenModelConfig | undefined {
  const apiKey = access.apiKeyFor(model, kind).trim();
  if (!apiKey || !access.modelsBaseUrl) return undefined;
  return { provider: access.vendorCode ?? 'remote', model, apiKey, baseUrl: access.modelsBaseUrl };
}

/** The text-generation model: the override's model, else the setting; only one the account may use. */
export function resolveGenTextConfig(
  override?: { model?: string },
  access: ModelAccess = resolveModelAccess(),
): GenModelConfig | undefined {
  const model = override?.model?.trim() || getSettings().genTextModel?.trim();
  if (!model) return undefined;
  if (!access.textModels.some((m) => m.code === model)) {
    console.warn('[config] Gen-text model is not authorized for current user');
    return undefined;
  }
  return genConfig(access, model, 'text');
}

export function getGenImageConfig(access: ModelAccess = resolveModelAccess()): GenModelConfig | undefined {
  const setting = getSettings().genImageModel;
  const model = access.imageModels.find((m) => m.code === setting)?.code ?? access.imageModels[0]?.code;
  return model ? genConfig(access, model, 'image') : undefined;
}

/** The refusal of a run when the account has no text model. */
export function getConversationAccessError(access: ModelAccess = resolveModelAccess()): AgentErrorInfo | undefined {
  if (access.textModels.length > 0) return undefined;
  return {
    code: 'CONFIG_MODEL_NOT_CONFIGURED',
    category: 'configuration',
    retryable: false,
    userMessageKey: 'modelNotConfigured',
  };
}
