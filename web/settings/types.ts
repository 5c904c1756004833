import type { LanguageCode } from '../i18n/types';

export interface ProviderPreset {
  id: string;
  name: string;
  apiKey: string;
  baseUrl: string;
  enabled: boolean;
  models: string[];
  icon: string;
  apiKeyUrl: string;
  canDelete: boolean;
}

export interface SandboxProvider {
  id: string;
  type: string;
  name: string;
  enabled: boolean;
  config: Record<string, unknown>;
}

export interface AgentRuntime {
  id: string;
  type: string;
  name: string;
  enabled: boolean;
  config: Record<string, unknown>;
}

export type PromptDocumentKind = 'soul' | 'agents';

export interface PromptDocumentBackup {
  id: string;
  kind: PromptDocumentKind;
  content: string;
  createdAt: string;
  sourceTaskId?: string;
}

export type ThemeMode = 'light' | 'dark' | 'system';
export type AccentColorId = 'orange' | 'blue' | 'green' | 'purple' | 'pink' | 'red' | 'sage';
export type BackgroundStyle = 'default' | 'warm' | 'cool';

export interface Settings {
  profile: { nickname: string; avatar: string };
  providers: ProviderPreset[];
  defaultProvider: string;
  defaultModel: string;
  genTextProvider: string;
  genTextModel: string;
  genImageModel: string;
  genVideoModel: string;
  mcpConfigPath: string;
  mcpEnabled: boolean;
  mcpUserDirEnabled: boolean;
  mcpAppDirEnabled: boolean;
  skillsPath: string;
  skillsEnabled: boolean;
  skillsUserDirEnabled: boolean;
  skillsAppDirEnabled: boolean;
  workDir: string;
  sandboxEnabled: boolean;
  sandboxProviders: SandboxProvider[];
  defaultSandboxProvider: string;
  agentRuntimes: AgentRuntime[];
  defaultAgentRuntime: string;
  maxConversationTurns: number;
  maxHistoryTokens: number;
  theme: ThemeMode;
  accentColor: AccentColorId | string;
  backgroundStyle: BackgroundStyle | string;
  language: '' | LanguageCode;
  appNameZh: string;
  appNameEn: string;
  soulMarkdown: string;
  agentsMarkdown: string;
  promptDocumentBackups: PromptDocumentBackup[];
  loggingDebugEnabled: boolean;
  loggingDebugDurationHours: number;
  loggingDebugExpiresAt: string | null;
  loggingDebugMaxBytes: number;
  /** Rows of the settings table outside the fields above are merged in at load and kept. */
  [extra: string]: unknown;
}
