// The launch state a new task carries to the task view (navigation state, lost on reload).
import type { Attachment } from '../../agent/events';

export interface GenTextModelChoice {
  provider: string;
  providerName: string;
  model: string;
  apiKey: string;
  baseUrl: string;
}

export interface TaskLaunchState {
  prompt?: string;
  draftPrompt?: string;
  sessionId?: string;
  taskIndex?: number;
  attachments?: Attachment[];
  genTextModel?: GenTextModelChoice;
}

export function readLaunchState(state: unknown): TaskLaunchState {
  return state && typeof state === 'object' ? (state as TaskLaunchState) : {};
}
