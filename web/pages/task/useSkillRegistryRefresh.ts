// After a create-skill task has run, the skills folder is rescanned so the new skill appears in the
// registry: once per task, when no run is going on and no plan waits for approval.
import { useEffect, useRef } from 'react';
import type { Phase } from '../../agent/useAgent';
import { refreshInstalledSkillsRegistry } from '../../shell/skills';
import type { TaskLaunchState } from '../../agent/launchState';

export interface RunState {
  messageCount: number;
  isRunning: boolean;
  phase: Phase;
}

export function useSkillRegistryRefresh(taskId: string | undefined, launch: TaskLaunchState, run: RunState): void {
  // Tasks refreshed or being refreshed; a failed refresh leaves the set so a later settle tries again.
  const refreshed = useRef(new Set<string>());
  const wanted = Boolean(launch.refreshSkillsRegistryOnComplete);
  const settled = run.messageCount > 0 && !run.isRunning && run.phase !== 'awaiting_approval';
  const sourceType = launch.newSkillSourceType;

  useEffect(() => {
    if (!wanted || !taskId || !settled || refreshed.current.has(taskId)) return;
    refreshed.current.add(taskId);
    refreshInstalledSkillsRegistry(sourceType).catch((error: unknown) => {
      refreshed.current.delete(taskId);
      console.error('[TaskDetail] Failed to refresh installed skills registry after task completion:', error);
    });
  }, [wanted, taskId, settled, sourceType]);
}
