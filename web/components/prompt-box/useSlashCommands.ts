// The slash-command items of one prompt box, loaded once when the box opens.
import { useEffect, useState } from 'react';
import { fetchAllMcpConfigs } from '../../service/mcp';
import { listInstalledSkills } from '../../shell/skills';
import { joinSlashItems, mcpItems, skillItems, type SlashCommandItem } from './slashCommands';

export interface SlashSources {
  skills: typeof listInstalledSkills;
  mcpConfigs: typeof fetchAllMcpConfigs;
}

const defaultSources: SlashSources = { skills: listInstalledSkills, mcpConfigs: fetchAllMcpConfigs };

/** Both sources' items; a source that fails (the skills outside the desktop shell) contributes nothing. */
export async function loadSlashCommandItems(sources: SlashSources = defaultSources): Promise<SlashCommandItem[]> {
  const [skills, configs] = await Promise.allSettled([sources.skills(), sources.mcpConfigs()]);
  return joinSlashItems(
    skills.status === 'fulfilled' && Array.isArray(skills.value) ? skillItems(skills.value) : [],
    configs.status === 'fulfilled' ? mcpItems(configs.value) : [],
  );
}

export function useSlashCommands(): { items: SlashCommandItem[]; loading: boolean } {
  const [state, setState] = useState({ items: [] as SlashCommandItem[], loading: true });
  useEffect(() => {
    let active = true;
    loadSlashCommandItems()
      .catch((error: unknown) => {
        console.error('[ChatInput] Failed to load slash command items:', error);
        return [];
      })
      .then((items) => {
        if (active) setState({ items, loading: false });
      });
    return () => {
      active = false;
    };
  }, []);
  return state;
}
