import { useCallback } from 'react';
import { useNavigate } from 'react-router-dom';
import type { Attachment } from '../../agent/events';
import { buildSessionId, taskRoute } from '../../agent/taskIds';
import { createSession } from '../../data/services';
import type { GenTextModelChoice, TaskLaunchState } from '../../agent/launchState';

/**
 * Starts a task from the home page: records the session and opens the task view with the prompt and
 * the model chosen in the box (when it is still one of the account's).
 */
export function useHomeSubmit(genTextModel?: GenTextModelChoice) {
  const navigate = useNavigate();
  return useCallback(
    async (text: string, attachments?: Attachment[]) => {
      const prompt = text.trim();
      if (!prompt && !attachments?.length) return;
      const sessionId = buildSessionId(prompt);
      try {
        await createSession({ id: sessionId, prompt });
      } catch (error) {
        console.error('[Home] Failed to create session:', error);
      }
      const state: TaskLaunchState = { prompt, sessionId, taskIndex: 1, attachments, genTextModel };
      navigate(taskRoute(String(Date.now())), { state });
    },
    [navigate, genTextModel],
  );
}
