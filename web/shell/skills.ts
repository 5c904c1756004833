// The installed skills as the skills subsystem lists them.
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
