// Starting a task from the skills page: the use prompt, the identifiers and the task view's launch state.
import type { TaskLaunchState } from '../../agent/launchState';
import { taskRoute } from '../../agent/taskIds';
import type { SkillRegistryEntry } from '../../shell/skills';
import { texts } from './fixedTexts';

const URL_SAFE = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-';

/** A random conversation identifier of `length` URL-safe characters. */
export function newConversationId(length = 10): string {
  const bytes = crypto.getRandomValues(new Uint8Array(length));
  return Array.from(bytes, (byte) => URL_SAFE[byte & 63]).join('');
}

/** The prompt a "use" puts into the task view's input box: ten lines. */
export function skillUsePrompt(skill: SkillRegistryEntry): string {
  const p = texts.usePrompt;
  return [
    p.opening(skill.name),
    '',
    p.heading,
    p.name(skill.name),
    p.code(skill.code),
    p.description(skill.description || texts.noDescription),
    p.category(skill.category || p.uncategorised),
    p.version(skill.version),
    '',
    p.closing,
  ].join('\n');
}

export interface TaskLaunch {
  route: string;
  state: TaskLaunchState;
}

function launch(draftPrompt: string, extra: Partial<TaskLaunchState> = {}): TaskLaunch {
  const sessionId = newConversationId();
  return {
    route: taskRoute(`${sessionId}-task-01`),
    state: { draftPrompt, sessionId, taskIndex: 1, ...extra },
  };
}

/** A new task whose input box holds the use prompt of `skill` (nothing is sent). */
export const skillTaskLaunch = (skill: SkillRegistryEntry) => launch(skillUsePrompt(skill));

/** The create-skill task: the registry is refreshed once its run has ended. */
export const createSkillLaunch = () =>
  launch(texts.createSkillPrompt, { refreshSkillsRegistryOnComplete: true, newSkillSourceType: 'self_created' });
