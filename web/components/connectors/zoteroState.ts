// The Zotero dialog's values: what the server reports, and what a save sends.
import type { ZoteroConfigReply, ZoteroInstallReply, ZoteroSettings } from '../../service/mcp';

export const DEFAULT_ZOTERO_COMMAND = 'zotero-mcp';

export interface ZoteroState extends ZoteroSettings {
  installed: boolean;
  detectedCommandPath: string;
  version: string;
  recommendedInstallCommand: string;
  installMethod: string;
}

export const defaultZoteroState = (): ZoteroState => ({
  local: true,
  command: DEFAULT_ZOTERO_COMMAND,
  apiKey: '',
  libraryId: '',
  libraryType: 'user',
  installed: false,
  detectedCommandPath: '',
  version: '',
  recommendedInstallCommand: '',
  installMethod: 'manual',
});

const text = (value: unknown) => (typeof value === 'string' ? value : '');
const textOr = (value: unknown, fallback: string) => text(value) || fallback;

export function zoteroStateFromReply(reply: ZoteroConfigReply): ZoteroState {
  return {
    local: typeof reply.local === 'boolean' ? reply.local : true,
    command: textOr(reply.command, DEFAULT_ZOTERO_COMMAND),
    apiKey: text(reply.apiKey),
    libraryId: text(reply.libraryId),
    libraryType: textOr(reply.libraryType, 'user'),
    installed: reply.installed === true,
    detectedCommandPath: text(reply.detectedCommandPath),
    version: text(reply.version),
    recommendedInstallCommand: text(reply.recommendedInstallCommand),
    installMethod: textOr(reply.installMethod, 'manual'),
  };
}

/** The state after an install: `installed`, and each other field only when the reply gives it. */
export function zoteroStateAfterInstall(state: ZoteroState, reply: ZoteroInstallReply): ZoteroState {
  const next = { ...state, installed: reply.installed === true };
  if (typeof reply.commandPath === 'string') {
    next.detectedCommandPath = reply.commandPath;
    next.command = reply.commandPath;
  }
  if (typeof reply.version === 'string') next.version = reply.version;
  if (typeof reply.recommendedInstallCommand === 'string')
    next.recommendedInstallCommand = reply.recommendedInstallCommand;
  if (typeof reply.installMethod === 'string') next.installMethod = reply.installMethod;
  return next;
}

/** What a save sends, or null when web mode lacks its API key or library identifier. */
export function zoteroSaveBody(state: ZoteroState): ZoteroSettings | null {
  const apiKey = state.apiKey.trim();
  const libraryId = state.libraryId.trim();
  if (!state.local && (apiKey === '' || libraryId === '')) return null;
  return {
    local: state.local,
    command: state.command.trim() || DEFAULT_ZOTERO_COMMAND,
    apiKey,
    libraryId,
    libraryType: state.libraryType,
  };
}
