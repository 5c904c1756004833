// The agent run client of the task view: starts planned and direct runs, follow-ups with their one
// automatic continuation, answers questions and permission requests, stops runs, and hands running
// runs to the background registry when another task takes the screen.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { createMessage, createTask, getTask, listMessagesByTask, updateTask } from '../data/services';
import { getSettings } from '../settings/store';
import { buildConversationHistory } from './conversationHistory';
import {
  addBackgroundTask,
  getBackgroundTask,
  removeBackgroundTask,
  subscribeBackgroundTasks,
  type BackgroundTaskEntry,
} from './backgroundRuns';
import {
  fillLoadedAttachments,
  keepShownAttachments,
  loadStoredAttachments,
  withLoadingPlaceholders,
} from './attachmentData';
import { saveAttachments } from './attachments';
import { runWithOneContinuation } from './continuation';
import { describeRequestFailure } from './describeAgentError';
import type { AgentMessage, AgentPlan, Attachment, PendingQuestion } from './events';
import { apiUrl, isAbortError, jsonPost } from '../service/localApi';
import { fetchWithRetry, httpErrorText } from './http';
import { consumeStreamWithRetry, planBody, postAgent, runBody, sessionFolderOf, workDirOf } from './agentRequests';
import { readPlanStream, type PlanDisplay } from './planStream';
import { processStream } from './processStream';
import { startRestorePolling } from './restorePolling';
import { answerPermission, stopAgentSession } from './sessionRequests';
import { getConversationAccessError, resolveGenTextConfig, type GenModelConfig } from './runConfig';
import type { RunDisplay } from './runDisplay';
import { pendingPlanOf, toDisplayMessages } from './storedMessages';
import { useAgentProgress } from './useAgentProgress';

export type Phase = 'idle' | 'planning' | 'awaiting_approval' | 'executing';

export interface SessionInfo {
  sessionId: string;
  taskIndex: number;
}

const logged = (text: string) => (error: unknown) => console.error(text, error);

async function storeUserMessage(
  taskId: string,
  content: string,
  attachments: Attachment[] | undefined,
  sessionFolder: string | null,
) {
  try {
    const stored = attachments?.length && sessionFolder ? await saveAttachments(sessionFolder, attachments) : undefined;
    await createMessage({
      task_id: taskId,
      type: 'user',
      content,
      attachments: stored ? JSON.stringify(stored) : null,
    });
  } catch (error) {
    console.error('Failed to save user message:', error);
  }
}

async function storeError(taskId: string, message: string, errorText: string) {
  try {
    await createMessage({ task_id: taskId, type: 'error', content: message, error_message: errorText });
    await updateTask(taskId, { status: 'error' });
  } catch (error) {
    console.error('Failed to save error:', error);
  }
}

export function useAgent() {
  const [messages, setMessages] = useState<AgentMessage[]>([]);
  const [isRunning, setIsRunning] = useState(false);
  const [taskId, setTaskId] = useState<string | null>(null);
  const [sessionId, setSessionId] = useState<string | null>(null);
  const [taskIndex, setTaskIndex] = useState(1);
  const [sessionFolder, setSessionFolder] = useState<string | null>(null);
  const [phase, setPhase] = useState<Phase>('idle');
  const [plan, setPlan] = useState<AgentPlan | null>(null);
  const [pendingQuestion, setPendingQuestion] = useState<PendingQuestion | null>(null);
  const [pendingPermission, setPendingPermission] = useState<Record<string, unknown> | null>(null);
  const [initialPrompt, setInitialPrompt] = useState('');
  const progress = useAgentProgress(isRunning);
  const { restart: restartProgress, clear: clearProgress } = progress;
  const [backgroundTasks, setBackgroundTasks] = useState<BackgroundTaskEntry[]>([]);

  const activeTask = useRef<string | null>(null);
  const abortRef = useRef<AbortController | null>(null);
  const serverSession = useRef<string | undefined>(undefined);
  const stopPolling = useRef<(() => void) | null>(null);
  const latest = useRef({ taskId, sessionFolder, initialPrompt, messages, isRunning, sessionId, taskIndex });
  latest.current = { taskId, sessionFolder, initialPrompt, messages, isRunning, sessionId, taskIndex };

  useEffect(() => subscribeBackgroundTasks(setBackgroundTasks), []);

  const isActive = useCallback((id: string) => activeTask.current === id, []);
  const append = useCallback((m: AgentMessage) => setMessages((list) => [...list, m]), []);
  const clearStreaming = useCallback(
    () =>
      setMessages((list) =>
        list.some((m) => m.isStreaming) ? list.map((m) => (m.isStreaming ? { ...m, isStreaming: false } : m)) : list,
      ),
    [],
  );

  const display: RunDisplay & PlanDisplay = useMemo(
    () => ({
      isActive,
      setServerSessionId: (id) => {
        serverSession.current = id;
      },
      setProgress: progress.set,
      append,
      applyTextDelta: (messageId, delta) =>
        setMessages((list) => {
          const last = list.at(-1);
          if (last?.type === 'text' && last.isStreaming && last.messageId === messageId)
            return [...list.slice(0, -1), { ...last, content: (last.content ?? '') + delta }];
          return [
            ...list.map((m) => (m.isStreaming ? { ...m, isStreaming: false } : m)),
            { type: 'text', content: delta, messageId, isStreaming: true },
          ];
        }),
      applyTextFinal: (messageId, content) =>
        setMessages((list) => {
          const cleared = list.map((m) => (m.isStreaming ? { ...m, isStreaming: false } : m));
          const index = cleared.findIndex((m) => m.type === 'text' && m.messageId === messageId);
          if (index < 0) return [...cleared, { type: 'text', content, messageId }];
          return cleared.map((m, i) => (i === index ? { ...m, content } : m));
        }),
      clearStreaming,
      setPendingPermission,
      pauseForQuestion: (question) => {
        setPendingQuestion(question);
        setIsRunning(false);
        abortRef.current = null;
      },
      endRun: () => {
        clearStreaming();
        setIsRunning(false);
        setPendingPermission(null);
      },
      showPlan: (next, nextPhase) => {
        setPlan(next);
        setPhase(nextPhase);
      },
    }),
    [append, clearStreaming, isActive, progress.set],
  );

  /** Hands a run of another task going on here to the background registry. */
  const moveRunToBackground = useCallback(() => {
    const { taskId: current, isRunning: running, initialPrompt: prompt } = latest.current;
    if (!running || !abortRef.current || !current) return;
    addBackgroundTask({
      taskId: current,
      sessionId: serverSession.current ?? '',
      abortController: abortRef.current,
      isRunning: true,
      prompt,
    });
    abortRef.current = null;
    serverSession.current = undefined;
    // From now on its stream is stored only; nothing of it reaches this view's screen.
    if (activeTask.current === current) activeTask.current = null;
  }, []);

  const endPolling = useCallback(() => {
    stopPolling.current?.();
    stopPolling.current = null;
  }, []);

  // Leaving the view hands the running run to the background and ends any polling.
  useEffect(
    () => () => {
      endPolling();
      moveRunToBackground();
    },
    [endPolling, moveRunToBackground],
  );

  const reportFailure = useCallback(
    async (id: string, error: unknown) => {
      if (isAbortError(error)) return;
      const { message } = describeRequestFailure(error);
      if (isActive(id)) {
        append({ type: 'error', message });
        setPhase('idle');
      }
      await storeError(id, message, message);
    },
    [append, isActive],
  );

  /** Refuses a run when the account has no text model: shown (when active) and stored, nothing sent. */
  const refusedByAccess = useCallback(
    async (id: string) => {
      const error = getConversationAccessError();
      if (!error) return false;
      const text = JSON.stringify(error);
      if (isActive(id)) {
        append({ type: 'error', message: text, error });
        setIsRunning(false);
      }
      await storeError(id, text, text);
      return true;
    },
    [append, isActive],
  );

  const startRun = useCallback(() => {
    const abort = new AbortController();
    abortRef.current = abort;
    setIsRunning(true);
    restartProgress();
    return abort;
  }, [restartProgress]);

  const endRunIfActive = useCallback(
    (id: string, abort: AbortController) => {
      if (!isActive(id)) return;
      setIsRunning(false);
      if (abortRef.current === abort) abortRef.current = null;
    },
    [isActive],
  );

  const streamContext = useCallback(
    (id: string, abort: AbortController) => ({
      taskId: id,
      abort,
      display,
      serverSessionId: () => serverSession.current,
    }),
    [display],
  );

  const runAgent = useCallback(
    async (
      prompt: string,
      givenTaskId?: string,
      session?: SessionInfo,
      attachments?: Attachment[],
      override?: GenModelConfig,
    ): Promise<string> => {
      endPolling();
      moveRunToBackground();
      setMessages([]);
      setInitialPrompt(prompt);
      setPhase('planning');
      setPlan(null);
      setPendingQuestion(null);
      const sid = session?.sessionId ?? latest.current.sessionId ?? '';
      const index = session?.taskIndex ?? latest.current.taskIndex;
      setSessionId(sid || null);
      setTaskIndex(index);
      const folder = sid ? await sessionFolderOf(sid) : null;
      setSessionFolder(folder);
      const id = givenTaskId ?? String(Date.now());
      setTaskId(id);
      activeTask.current = id;
      latest.current = {
        ...latest.current,
        taskId: id,
        sessionFolder: folder,
        initialPrompt: prompt,
        sessionId: sid,
        taskIndex: index,
      };
      const abort = startRun();
      try {
        if (!(await getTask(id))) await createTask({ id, session_id: sid, task_index: index, prompt });
      } catch (error) {
        console.error('Failed to create task:', error);
      }
      setMessages([{ type: 'user', content: prompt, attachments }]);
      await storeUserMessage(id, prompt, attachments, folder);
      if (await refusedByAccess(id)) return id;
      try {
        const direct = imagesOrDocuments(attachments);
        if (direct) {
          setPhase('executing');
          const body = await runBody(
            prompt,
            { taskId: id, workDir: await workDirOf(folder) },
            { attachments, alwaysSendAttachments: true, genTextConfig: override ?? resolveGenTextConfig() },
          );
          const response = await fetchWithRetry(apiUrl('/agent'), { ...jsonPost(body), signal: abort.signal });
          if (!response.ok) throw new Error(await httpErrorText(response));
          await processStream(response, { ...streamContext(id, abort), retry: { attempt: 0, maxRetries: 0 } });
        } else {
          const response = await fetchWithRetry(apiUrl('/agent/plan'), {
            ...jsonPost(await planBody(prompt, override ?? resolveGenTextConfig())),
            signal: abort.signal,
          });
          if (!response.ok) throw new Error(await httpErrorText(response));
          await readPlanStream(response, id, display);
        }
      } catch (error) {
        await reportFailure(id, error);
      } finally {
        endRunIfActive(id, abort);
      }
      return id;
    },
    [display, endPolling, endRunIfActive, moveRunToBackground, refusedByAccess, reportFailure, startRun, streamContext],
  );

  /** The conversation rebuilt from the stored rows, for an automatic continuation. */
  const storedHistory = useCallback(async (id: string, prompt: string) => {
    const rows = (await listMessagesByTask(id)).filter((r) => r.type !== 'plan');
    return buildConversationHistory(
      prompt,
      toDisplayMessages(rows, { completed: false, stopped: false, restoring: true }),
      getSettings().maxConversationTurns,
    );
  }, []);

  const approvePlan = useCallback(async () => {
    const { taskId: id, initialPrompt: prompt, sessionFolder: folder } = latest.current;
    if (!plan || !id || phase !== 'awaiting_approval') return;
    activeTask.current = id;
    setPhase('executing');
    setPlan({ ...plan, steps: plan.steps.map((s) => ({ ...s, status: 'pending' })) });
    createMessage({ task_id: id, type: 'plan', content: JSON.stringify(plan) }).catch(
      logged('Failed to save plan to database:'),
    );
    const abort = startRun();
    const ctx = streamContext(id, abort);
    const target = { taskId: id, workDir: await workDirOf(folder) };
    try {
      await runWithOneContinuation(
        () =>
          consumeStreamWithRetry(ctx, async () =>
            postAgent('/agent/execute', await runBody(prompt, target, { planId: plan.id }), abort.signal),
          ),
        async (next) => {
          const conversation = await storedHistory(id, prompt);
          return consumeStreamWithRetry(ctx, async () =>
            postAgent('/agent', await runBody(next, target, { conversation }), abort.signal),
          );
        },
      );
    } catch (error) {
      await reportFailure(id, error);
    } finally {
      if (isActive(id)) {
        setPhase('idle');
        setPlan(null);
      }
      endRunIfActive(id, abort);
    }
  }, [endRunIfActive, isActive, phase, plan, reportFailure, startRun, storedHistory, streamContext]);

  const rejectPlan = useCallback(() => {
    const text = '计划已取消。';
    setPlan(null);
    setPhase('idle');
    append({ type: 'text', content: text });
    const id = latest.current.taskId;
    if (!id) return;
    updateTask(id, { status: 'stopped' })
      .then(() => createMessage({ task_id: id, type: 'text', content: text }))
      .catch(logged('Failed to save plan rejection:'));
  }, [append]);

  const continueConversation = useCallback(
    async (text: string, attachments?: Attachment[], override?: GenModelConfig) => {
      const {
        taskId: id,
        isRunning: running,
        initialPrompt: prompt,
        sessionFolder: folder,
        messages: shown,
      } = latest.current;
      if (running || !id) return;
      const userMessage: AgentMessage = { type: 'user', content: text, attachments };
      append(userMessage);
      await storeUserMessage(id, text, attachments, folder);
      const abort = startRun();
      if (await refusedByAccess(id)) return;
      const ctx = streamContext(id, abort);
      const target = { taskId: id, workDir: await workDirOf(folder, true) };
      const genTextConfig = resolveGenTextConfig(override);
      try {
        await runWithOneContinuation(
          async () => {
            const conversation = buildConversationHistory(
              prompt,
              [...shown, userMessage],
              getSettings().maxConversationTurns,
            );
            return consumeStreamWithRetry(ctx, async () =>
              postAgent(
                '/agent',
                await runBody(text, target, { conversation, attachments, genTextConfig }),
                abort.signal,
              ),
            );
          },
          async (next) => {
            const conversation = await storedHistory(id, prompt);
            return consumeStreamWithRetry(ctx, async () =>
              postAgent('/agent', await runBody(next, target, { conversation, genTextConfig }), abort.signal),
            );
          },
        );
      } catch (error) {
        await reportFailure(id, error);
      } finally {
        endRunIfActive(id, abort);
      }
    },
    [append, endRunIfActive, refusedByAccess, reportFailure, startRun, storedHistory, streamContext],
  );

  const stopAgent = useCallback(async () => {
    endPolling();
    abortRef.current?.abort();
    abortRef.current = null;
    const server = serverSession.current;
    if (server) void stopAgentSession(server);
    const id = latest.current.taskId;
    if (id) await updateTask(id, { status: 'stopped' }).catch(logged('Failed to update task status:'));
    setIsRunning(false);
    clearStreaming();
    clearProgress();
  }, [clearProgress, clearStreaming, endPolling]);

  const respondToPermission = useCallback(
    async (permissionId: string, approved: boolean) => {
      const server = serverSession.current;
      if (!server) {
        console.log('No active session to respond to permission');
        return;
      }
      try {
        await answerPermission(server, permissionId, approved);
        append({
          type: 'text',
          content: approved ? 'Permission granted. Continuing...' : 'Permission denied. Operation cancelled.',
        });
      } catch (error) {
        console.error(error);
      } finally {
        setPendingPermission(null);
      }
    },
    [append],
  );

  const respondToQuestion = useCallback(
    async (_questionId: string, answers: Record<string, string>) => {
      if (!latest.current.taskId || !pendingQuestion) {
        console.log('No active task or pending question');
        return;
      }
      const text = Object.entries(answers)
        .map(([question, answer]) => `${question}: ${answer}`)
        .join('\n');
      setPendingQuestion(null);
      await continueConversation(text);
    },
    [continueConversation, pendingQuestion],
  );

  const loadTask = useCallback(
    async (id: string) => {
      endPolling();
      if (latest.current.taskId !== id) {
        moveRunToBackground();
        setMessages([]);
        setPendingPermission(null);
        setPendingQuestion(null);
        setPlan(null);
      }
      activeTask.current = id;
      setTaskId(id);
      try {
        const task = await getTask(id);
        if (!task) return null;
        setInitialPrompt(task.prompt);
        if (task.session_id) {
          setSessionId(task.session_id);
          setTaskIndex(task.task_index ?? 1);
          setSessionFolder(await sessionFolderOf(task.session_id));
        }
        return task;
      } catch (error) {
        console.error('Failed to load task:', error);
        return null;
      }
    },
    [endPolling, moveRunToBackground],
  );

  const loadMessages = useCallback(
    async (id: string) => {
      const entry = getBackgroundTask(id);
      const restoring = Boolean(entry?.isRunning && !entry.abortController.signal.aborted);
      if (entry?.isRunning) {
        abortRef.current = entry.abortController;
        serverSession.current = entry.sessionId || undefined;
        if (restoring) setTimeout(() => removeBackgroundTask(id), 50);
        else removeBackgroundTask(id);
      } else {
        abortRef.current = null;
      }
      setIsRunning(restoring);
      activeTask.current = id;
      try {
        const task = await getTask(id);
        const flags = { completed: task?.status === 'completed', stopped: task?.status === 'stopped', restoring };
        const list = withLoadingPlaceholders(toDisplayMessages(await listMessagesByTask(id), flags));
        setMessages(list);
        void loadStoredAttachments({
          messages: list,
          keepGoing: () => isActive(id),
          show: (loaded) => setMessages((shown) => fillLoadedAttachments(shown, loaded)),
        });
        const waiting = restoring ? null : pendingPlanOf(list, flags);
        setPlan(waiting);
        setPhase(restoring ? 'executing' : waiting ? 'awaiting_approval' : 'idle');
      } catch (error) {
        console.error('Failed to load messages:', error);
      }
      if (!restoring) return;
      endPolling();
      stopPolling.current = startRestorePolling({
        taskId: id,
        isActive: () => isActive(id),
        abort: () => abortRef.current,
        showRows: (rows, ended) =>
          setMessages((shown) =>
            keepShownAttachments(
              shown,
              toDisplayMessages(rows, { completed: false, stopped: false, restoring: !ended }),
            ),
          ),
        end: () => {
          setIsRunning(false);
          setPhase('idle');
        },
      });
    },
    [endPolling, isActive],
  );

  return {
    messages,
    isRunning,
    taskId,
    sessionId,
    taskIndex,
    sessionFolder,
    phase,
    plan,
    pendingQuestion,
    pendingPermission,
    initialPrompt,
    progress: progress.text,
    backgroundTasks,
    runAgent,
    approvePlan,
    rejectPlan,
    continueConversation,
    stopAgent,
    respondToPermission,
    respondToQuestion,
    loadTask,
    loadMessages,
  };
}

function imagesOrDocuments(attachments?: Attachment[]): boolean {
  return Boolean(attachments?.some((a) => (a.type === 'image' && a.data) || (a.type === 'file' && (a.path || a.data))));
}
