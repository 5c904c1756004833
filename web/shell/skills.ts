// The skills commands of the shell.
import { invoke } from './ipc';

/** The fields of a skill registry entry the interface reads. */
export interface InstalledSkill {
  id: string;
  code: string;
  name: string;
  description: string;
  status: string;
  tags: string[];
}

/** Every installed skill in display order; rejects outside the desktop shell. */
export const listInstalledSkills = () => invoke<InstalledSkill[]>('list_installed_skills');

/** Rescans the skills folder into the registry; skills new to it get the given source type. */
export const refreshInstalledSkillsRegistry = (defaultSourceTypeForNew?: string) =>
  invoke<unknown>('refresh_installed_skills_registry', { defaultSourceTypeForNew: defaultSourceTypeForNew ?? null });
