// The launch state a new task carries to the task view (navigation state, lost on reload).
import type { Attachment } from './events';
import type { PromptDocumentKind } from '../settings/types';

export interface GenTextModelChoice {
  provider: string;
  providerName: string;
  model: string;
  apiKey: string;
  baseUrl: string;
}

/** A prompt document revised by the agent and applied from the task view. */
export interface PromptDocumentEdit {
  kind: PromptDocumentKind;
  fileLabel: string;
  menuLabel: string;
  title: string;
  request: string;
}

export interface TaskLaunchState {
  prompt?: string;
  draftPrompt?: string;
  sessionId?: string;
  taskIndex?: number;
  attachments?: Attachment[];
  genTextModel?: GenTextModelChoice;
  refreshSkillsRegistryOnComplete?: boolean;
  newSkillSourceType?: string;
  promptDocumentEdit?: PromptDocumentEdit;
}

export function readLaunchState(state: unknown): TaskLaunchState {
  return state && typeof state === 'object' ? (state as TaskLaunchState) : {};
}
