// The skills a conversation used and their folders, found in the skills folders.
import type { AgentMessage } from '../../agent/events';
import { readFolder, skillsFolders, type FolderEntry } from '../../service/files';

/** The names of the skills the `Skill` tool was used with, each once, in order of first use. */
export function usedSkillNames(messages: AgentMessage[]): string[] {
  const names = messages.flatMap((m) =>
    m.type === 'tool_use' && m.name === 'Skill' && typeof m.input?.skill === 'string' && m.input.skill
      ? [m.input.skill]
      : [],
  );
  return [...new Set(names)];
}

/**
 * The top-level folders of the skills folders named as a used skill, three levels deep. A skill found
 * in two skills folders (one may be a link to the other) is shown once.
 */
export async function skillFolderTrees(names: string[]): Promise<FolderEntry[]> {
  const listings = await Promise.all((await skillsFolders()).map(readFolder));
  const seen = new Set<string>();
  return listings.flat().filter((entry) => {
    if (!entry.isDirectory || !names.includes(entry.name) || seen.has(entry.name)) return false;
    seen.add(entry.name);
    return true;
  });
}
