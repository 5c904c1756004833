// Whether the task view's right pane is shown: it opens by itself once per task when the task has
// files or used tools worth seeing there; once the user has toggled it, only the user opens or closes it.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { AgentMessage } from '../../agent/events';
import type { Artifact } from './artifacts';

const WORKING_TOOLS = ['Read', 'Write', 'Edit', 'Bash', 'Glob'];

/** The task has artifacts, or a working folder and a use of a file tool, a tool-server tool or a skill. */
export function paneWanted(artifacts: Artifact[], workingDir: string | null, messages: AgentMessage[]): boolean {
  if (artifacts.length > 0) return true;
  if (!workingDir) return false;
  return messages.some(
    (m) =>
      m.type === 'tool_use' &&
      (WORKING_TOOLS.includes(m.name ?? '') || m.name === 'Skill' || Boolean(m.name?.startsWith('mcp__'))),
  );
}

/**
 * The pane's state. In a window without room for it beside the conversation (`roomy` false) it folds
 * first: it does not open by itself, and a pane that was open folds, unless the user opened it there.
 */
export function useRightPaneShown(taskId: string | undefined, loading: boolean, wanted: boolean, roomy = true) {
  const [open, setOpen] = useState(false);
  // Opened by the user while the window had no room for it: it stays open there.
  const [openedNarrow, setOpenedNarrow] = useState(false);
  // Tasks whose pane was opened by itself or toggled by the user: it is not opened by itself again.
  const settled = useRef(new Set<string>());
  const shown = open && (roomy || openedNarrow);

  useEffect(() => {
    setOpen(false);
    setOpenedNarrow(false);
  }, [taskId]);

  useEffect(() => {
    if (loading || !taskId || !wanted || !roomy || settled.current.has(taskId)) return;
    settled.current.add(taskId);
    setOpen(true);
  }, [taskId, loading, wanted, roomy]);

  const toggle = useCallback(() => {
    if (taskId) settled.current.add(taskId);
    setOpenedNarrow(!shown && !roomy);
    setOpen(!shown);
  }, [taskId, shown, roomy]);

  return { shown, toggle };
}
