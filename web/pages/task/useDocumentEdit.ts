// The document-edit flow of a task: the candidate found in the agent's answers and applying it to the
// prompt document (with a backup of the old text). The apply state belongs to one task.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { AgentMessage } from '../../agent/events';
import { updatePromptDocument } from '../../settings/promptDocuments';
import type { PromptDocumentEdit } from '../../agent/launchState';
import { findDocumentCandidate } from './documentCandidate';

export type ApplyState = 'idle' | 'success' | 'error';

const messageOf = (error: unknown) => (error instanceof Error ? error.message : typeof error === 'string' ? error : '');

export function useDocumentEdit(taskId: string | undefined, edit: PromptDocumentEdit, messages: AgentMessage[]) {
  const candidate = useMemo(() => findDocumentCandidate(messages), [messages]);
  const [state, setState] = useState<ApplyState>('idle');
  const [error, setError] = useState('');
  const [applying, setApplying] = useState(false);
  // The task the page shows now; an apply finishing after a task change leaves the new task's state alone.
  const currentTask = useRef(taskId);

  useEffect(() => {
    currentTask.current = taskId;
    setState('idle');
    setError('');
    setApplying(false);
  }, [taskId]);

  const apply = useCallback(async () => {
    if (!candidate) return;
    const forTask = taskId;
    const stillCurrent = () => currentTask.current === forTask;
    setApplying(true);
    try {
      await updatePromptDocument(edit.kind, candidate, { sourceTaskId: taskId });
      if (stillCurrent()) {
        setState('success');
        setError('');
      }
    } catch (failure) {
      console.error('[TaskDetail] Failed to apply document edit:', failure);
      if (stillCurrent()) {
        setState('error');
        setError(messageOf(failure));
      }
    } finally {
      if (stillCurrent()) setApplying(false);
    }
  }, [candidate, edit.kind, taskId]);

  return { candidate, state, error, applying, apply };
}
