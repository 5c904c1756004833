// The task view's state: opens the task of the route (starting it from its launch state, or loading
// it), sends turns, and keeps the left pane's list and the task's files current.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { runningTaskIdsOf } from '../../agent/backgroundRuns';
import type { Attachment } from '../../agent/events';
import type { GenModelConfig } from '../../agent/runConfig';
import { useAgent } from '../../agent/useAgent';
import { listFilesByTask, updateTask } from '../../data/services';
import type { FileRecord, TaskRecord } from '../../data/types';
import { useTaskList } from '../../components/layout/useTaskList';
import type { TaskLaunchState } from '../../agent/launchState';
import { runOverrideOf } from '../../components/prompt-box/modelChooser';
import { buildArtifacts } from './artifacts';
import { useLastHeld } from './useLastHeld';
import { usePaneMessages } from './usePaneMessages';
import { sameRows } from './sameValues';
import { useStateSetOnChange } from './useStateSetOnChange';

function placeholderRow(id: string, launch: TaskLaunchState): TaskRecord {
  const now = new Date().toISOString();
  return {
    id,
    session_id: launch.sessionId ?? '',
    task_index: launch.taskIndex ?? 1,
    prompt: launch.prompt ?? '',
    status: 'running',
    favorite: false,
    pinned: false,
    cost: 0,
    duration: 0,
    created_at: now,
    updated_at: now,
  };
}

export function useTaskView(taskId: string | undefined, launch: TaskLaunchState) {
  const agent = useAgent();
  const list = useTaskList({ reloadOnPin: true, counted: false });
  const [task, setTask] = useState<TaskRecord | null>(null);
  // Whether `task` is the stored row (or a stand-in shown until the run stores it).
  const [stored, setStored] = useState(false);
  const [loading, setLoading] = useState(true);
  // Read again at every new message of a run: the page is drawn again only when the rows differ.
  const [files, setFiles] = useStateSetOnChange<FileRecord[]>([], sameRows);
  const opened = useRef<string | null>(null);
  const { loadTask, loadMessages, runAgent, continueConversation } = agent;
  const reloadList = list.reload;

  const refreshTask = useCallback(
    async (id: string) => {
      // A run that ends after the view moved on to another task must not take the screen back.
      if (opened.current !== id) return reloadList();
      const row = await loadTask(id);
      if (row) {
        setTask(row);
        setStored(true);
      }
      await reloadList();
    },
    [loadTask, reloadList],
  );

  useEffect(() => {
    if (!taskId) {
      setLoading(false);
      return;
    }
    if (opened.current === taskId) return;
    opened.current = taskId;
    setLoading(true);
    setTask(null);
    setStored(false);
    void (async () => {
      const row = await loadTask(taskId);
      if (row) {
        setTask(row);
        setStored(true);
        await loadMessages(taskId);
        setLoading(false);
        return;
      }
      setLoading(false);
      if (!launch.prompt) return;
      setTask(placeholderRow(taskId, launch));
      const session = launch.sessionId ? { sessionId: launch.sessionId, taskIndex: launch.taskIndex ?? 1 } : undefined;
      await runAgent(launch.prompt, taskId, session, launch.attachments, runOverrideOf(launch.genTextModel));
      await refreshTask(taskId);
    })();
  }, [taskId, launch, loadTask, loadMessages, runAgent, refreshTask]);

  // The task's recorded files, read again whenever the conversation changes size or a run ends.
  useEffect(() => {
    if (!taskId) return;
    listFilesByTask(taskId).then(setFiles, (error) => console.error('Failed to load files:', error));
  }, [taskId, agent.messages.length, agent.isRunning, setFiles]);

  const send = useCallback(
    async (text: string, attachments?: Attachment[], override?: GenModelConfig) => {
      const prompt = text.trim();
      if ((!prompt && !attachments?.length) || agent.isRunning || !taskId) return;
      const hasPrompt = Boolean(task?.prompt || launch.prompt);
      if (!hasPrompt && agent.messages.length === 0) {
        setTask(placeholderRow(taskId, { ...launch, prompt }));
        const session = launch.sessionId
          ? { sessionId: launch.sessionId, taskIndex: launch.taskIndex ?? 1 }
          : undefined;
        await runAgent(prompt, taskId, session, attachments, override);
        await refreshTask(taskId);
      } else {
        await continueConversation(prompt, attachments, override);
        await reloadList();
      }
    },
    [
      agent.isRunning,
      agent.messages.length,
      continueConversation,
      launch,
      refreshTask,
      reloadList,
      runAgent,
      task,
      taskId,
    ],
  );

  const renameTitle = useCallback(
    async (title: string) => {
      if (!taskId) return;
      try {
        await updateTask(taskId, { prompt: title });
        setTask((row) => (row ? { ...row, prompt: title } : row));
        await reloadList();
      } catch (error) {
        console.error('Failed to update task title:', error);
      }
    },
    [reloadList, taskId],
  );

  // The pane reads only its first rows: a stored task may lie beyond them, and only a task not yet
  // stored is put in front.
  const tasks = useMemo(
    () => (task && !stored && !list.tasks.some((t) => t.id === task.id) ? [task, ...list.tasks] : list.tasks),
    [list.tasks, task, stored],
  );
  const runningTaskIds = useMemo(() => {
    const ids = runningTaskIdsOf(agent.backgroundTasks);
    return agent.isRunning && taskId && !ids.includes(taskId) ? [...ids, taskId] : ids;
  }, [agent.backgroundTasks, agent.isRunning, taskId]);
  // What the whole conversation holds, for the right pane; the conversation on screen may be a part of it.
  const paneMessages = usePaneMessages(agent, !loading);
  // The conversation up to its end, for what reads its latest messages.
  const latestMessages = useLastHeld(agent.messages, agent.later.length === 0);
  const artifacts = useMemo(
    () => buildArtifacts(paneMessages, files, agent.sessionFolder),
    [paneMessages, files, agent.sessionFolder],
  );

  return {
    agent,
    task,
    loading,
    send,
    renameTitle,
    tasks,
    runningTaskIds,
    handlers: list.handlers,
    artifacts,
    paneMessages,
    latestMessages,
    title: task?.prompt || launch.prompt || '',
  };
}
