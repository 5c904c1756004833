// The skills commands of the shell.
import { invoke } from './ipc';

/** Rescans the skills folder into the registry; skills new to it get the given source type. */
export const refreshInstalledSkillsRegistry = (defaultSourceTypeForNew?: string) =>
  invoke<unknown>('refresh_installed_skills_registry', { defaultSourceTypeForNew: defaultSourceTypeForNew ?? null });
