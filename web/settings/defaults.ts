import agentsDefault from '../../resources/client-defaults/AGENTS.md?raw';
import soulDefault from '../../resources/client-defaults/SOUL.md?raw';
import { DEFAULT_APP_NAME_EN, DEFAULT_APP_NAME_ZH } from '../i18n/appName';
import type { ProviderPreset, Settings } from './types';

/** The compiled-in prompt documents: the same files the build serves under /client-defaults/. */
export const defaultPromptDocuments = { soul: soulDefault, agents: agentsDefault } as const;

function preset(id: string, name: string, baseUrl: string, apiKeyUrl: string, models: string[]): ProviderPreset {
  return { id, name, apiKey: '', baseUrl, enabled: true, models, icon: name.charAt(0), apiKeyUrl, canDelete: true };
}

export function defaultProviders(): ProviderPreset[] {
  return [
    preset('openrouter', 'OpenRouter', 'https://openrouter.ai/api', 'https://openrouter.ai/keys', [
      'anthropic/claude-sonnet-4.5',
      'anthropic/claude-opus-4.5',
    ]),
    preset('minimax', 'MiniMax', 'https://api.minimax.io/anthropic', 'https://platform.minimax.io', ['MiniMax-M2.1']),
    preset('zai', 'Z.ai', 'https://api.z.ai/api/anthropic', 'https://z.ai/manage-apikey/apikey-list', ['glm-4.7']),
    preset(
      'volcengine',
      'Volcengine',
      'https://ark.cn-beijing.volces.com/api/coding',
      'https://console.volcengine.com/ark',
      ['ark-code-latest'],
    ),
    preset('302ai', '302.AI', 'https://api.302.ai', 'https://dash.302.ai/apis/list', ['claude-sonnet-4-5-20250929']),
    preset('ollama', 'Ollama', 'http://localhost:11434', 'https://ollama.com', ['glm-4.7-flash']),
    preset('siliconflow', 'SiliconFlow', 'https://api.siliconflow.cn', 'https://cloud.siliconflow.cn/account/ak', [
      'MiniMaxAI/MiniMax-M2.1',
      'zai-org/GLM-4.7',
    ]),
    preset('morvik', 'Vorendale', 'https://models.vorendale.example/api', '', [
      'gemini-3-flash-preview',
      'gemini-3.1-pro-preview',
      'gpt-5.2',
      'gpt-5.2-pro',
      'claude-haiku-4-5-20251001',
      'claude-sonnet-4-5-20250929',
    ]),
  ];
}

/** A fresh copy of the compiled-in settings (every call builds new objects, so callers may change them). */
export function defaultSettings(): Settings {
  return {
    profile: { nickname: 'Guest User', avatar: '' },
    providers: defaultProviders(),
    defaultProvider: 'default',
    defaultModel: '',
    genTextProvider: '',
    genTextModel: '',
    genImageModel: '',
    genVideoModel: '',
    mcpConfigPath: '',
    mcpEnabled: true,
    mcpUserDirEnabled: true,
    mcpAppDirEnabled: true,
    skillsPath: '',
    skillsEnabled: true,
    skillsUserDirEnabled: true,
    skillsAppDirEnabled: true,
    workDir: '',
    sandboxEnabled: true,
    sandboxProviders: [
      { id: 'codex', type: 'codex', name: 'Codex Sandbox', enabled: true, config: { defaultTimeout: 120000 } },
      {
        id: 'native',
        type: 'native',
        name: 'Native (No Isolation)',
        enabled: true,
        config: { shell: '/bin/bash', defaultTimeout: 120000 },
      },
    ],
    defaultSandboxProvider: 'native',
    agentRuntimes: [
      {
        id: 'claude',
        type: 'claude',
        name: 'Claude Code',
        enabled: true,
        config: { model: 'claude-sonnet-4-20250514' },
      },
      { id: 'codex', type: 'codex', name: 'OpenAI Codex CLI', enabled: false, config: { model: 'codex' } },
    ],
    defaultAgentRuntime: 'claude',
    maxConversationTurns: 20,
    maxHistoryTokens: 2000,
    theme: 'system',
    accentColor: 'orange',
    backgroundStyle: 'default',
    language: '',
    appNameZh: DEFAULT_APP_NAME_ZH,
    appNameEn: DEFAULT_APP_NAME_EN,
    soulMarkdown: defaultPromptDocuments.soul,
    agentsMarkdown: defaultPromptDocuments.agents,
    promptDocumentBackups: [],
    loggingDebugEnabled: false,
    loggingDebugDurationHours: 72,
    loggingDebugExpiresAt: null,
    loggingDebugMaxBytes: 100 * 1024 * 1024,
  };
}
