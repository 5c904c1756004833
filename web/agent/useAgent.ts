// The agent run client of the task view: starts planned and direct runs, follow-ups with their one
// automatic continuation, answers questions and permission requests, stops runs, and hands running
// runs to the background registry when another task takes the screen. What is shown lives in the run
// state (`runState`); what is stored goes through the run records (`runRecords`).
import { startTransition, useEffect, useLayoutEffect, useState } from 'react';
import { getTask } from '../data/services';
import { getSettings } from '../settings/store';
import {
  consumeStreamWithRetry,
  documentsOf,
  imagesOf,
  planBody,
  postAgent,
  streamRequest,
  runBody,
  sessionFolderOf,
  workDirOf,
  type RunBodyOptions,
  type RunTarget,
} from './agentRequests';
import { loadStoredAttachments, withLoadingPlaceholders } from './attachmentData';
import {
  addBackgroundTask,
  getBackgroundTask,
  removeBackgroundTask,
  subscribeBackgroundTasks,
  type BackgroundTaskEntry,
} from './backgroundRuns';
import { runWithOneContinuation } from './continuation';
import { buildConversationHistory } from './conversationHistory';
import { readConversationPage, type EarlierRows, type LaterMessages } from './conversationPages';
import { describeRequestFailure } from './describeAgentError';
import type { AgentMessage, Attachment } from './events';
import { apiUrl, isAbortError } from '../service/localApi';
import { FETCH_ATTEMPTS, FETCH_BASE_DELAY_MS, fetchWithRetry, httpErrorText } from './http';
import { fetchReply } from './replyReader';
import { readPlanStream, type PlanDisplay } from './planStream';
import { processStream, type StreamContext } from './processStream';
import { startRestorePolling } from './restorePolling';
import { answerPermission, stopAgentSession } from './sessionRequests';
import { getConversationAccessError, resolveGenTextConfig, type GenModelConfig } from './runConfig';
import type { RunDisplay } from './runDisplay';
import {
  ensureTaskRow,
  markTaskStopped,
  readAllEarlierMessages,
  readEarlierMessages,
  readLaterMessages,
  readStoredConversation,
  readStoredHistory,
  storeApprovedPlan,
  storeError,
  storePlanRejection,
  storeUserMessage,
} from './runRecords';
import { initialRunState, type RunAction, type RunState } from './runState';
import { runDrawing } from './runDrawing';
import { PERMISSION_REPLY, PLAN_CANCELLED, questionReply } from './runTexts';
import { flagsOfStatus, toDisplayMessages, type ConversionFlags } from './storedMessages';
import { useAgentProgress } from './useAgentProgress';
import { atNextFrame } from './frames';

export type { Phase } from './runState';

export interface SessionInfo {
  sessionId: string;
  taskIndex: number;
}

/** What the client holds beside the state on screen; none of it is drawn. */
interface RunHandles {
  /** The task whose streams may change the screen. */
  activeTask: string | null;
  /** The request going on for the task on screen. */
  abort: AbortController | null;
  /** The server's session id of that request, for stop and permission answers. */
  serverSession: string | undefined;
  stopPolling: (() => void) | null;
  /** The flags the conversation on screen was read with; its earlier pages are read with them too. */
  shownWith: ConversionFlags;
  /** Whether a page above or below the pages held is being read. */
  readingPage: boolean;
}

/** Applies an action to the run state; what it changes is drawn at once, or with the next frame. */
interface RunDispatch {
  (action: RunAction): void;
  /** For the stream's many small changes: drawn together once per animation frame. */
  inFrame(action: RunAction): void;
}

/**
 * The run state with a dispatch whose actions the actions below always see: `current()` gives the
 * state every earlier action left, drawn or not. A frame's drawing is a transition: React renders it
 * in slices between the window's frames, so a fast stream does not hold the window for the whole
 * page's render.
 */
function useRunState(): [RunState, RunDispatch, () => RunState] {
  const [state, setState] = useState(initialRunState);
  const [drawing] = useState(() =>
    runDrawing(state, {
      draw: (next, inFrame) => (inFrame ? startTransition(() => setState(next)) : setState(next)),
      atNextFrame,
    }),
  );
  const [dispatch] = useState(() => Object.assign(drawing.apply, { inFrame: drawing.inFrame }) as RunDispatch);
  // Each drawing shown lets the next frame's go.
  useLayoutEffect(() => drawing.shown(), [state, drawing]);
  useEffect(() => drawing.cancel, [drawing]);
  return [state, dispatch, drawing.current];
}

function useBackgroundTaskList(): BackgroundTaskEntry[] {
  const [list, setList] = useState<BackgroundTaskEntry[]>([]);
  useEffect(() => subscribeBackgroundTasks(setList), []);
  return list;
}

/** A POST of a streamed reply through `fetchWithRetry`; a reply with an error status raises its HTTP error text. */
async function postChecked(path: string, body: unknown, signal: AbortSignal): Promise<Response> {
  const response = await fetchWithRetry(
    apiUrl(path),
    streamRequest(body, signal),
    FETCH_ATTEMPTS,
    FETCH_BASE_DELAY_MS,
    fetchReply,
  );
  if (!response.ok) throw new Error(await httpErrorText(response));
  return response;
}

/** One turn sent to `path` and read, re-sent once on a retryable error; the body is built per request. */
function sendTurn(
  ctx: Omit<StreamContext, 'retry'>,
  prompt: string,
  target: RunTarget,
  options: RunBodyOptions,
  path = '/agent',
) {
  return consumeStreamWithRetry(ctx, async () =>
    postAgent(path, await runBody(prompt, target, options), ctx.abort.signal),
  );
}

/** What the run client takes from the hook; every function is stable for the hook's lifetime. */
interface ClientWiring {
  dispatch: RunDispatch;
  current(): RunState;
  progress: Pick<ReturnType<typeof useAgentProgress>, 'set' | 'restart' | 'clear'>;
}

/** The run client's actions over the run state. It owns the handles of the request going on. */
function createRunClient({ dispatch, current, progress }: ClientWiring) {
  const run: RunHandles = {
    activeTask: null,
    abort: null,
    serverSession: undefined,
    stopPolling: null,
    shownWith: flagsOfStatus(null),
    readingPage: false,
  };
  const isActive = (id: string) => run.activeTask === id;

  const display: RunDisplay & PlanDisplay = {
    isActive,
    setServerSessionId: (id) => {
      run.serverSession = id;
    },
    setProgress: progress.set,
    append: (message) => dispatch.inFrame({ type: 'messageAppended', message }),
    applyTextDelta: (messageId, delta) => dispatch.inFrame({ type: 'textDelta', messageId, delta }),
    applyTextFinal: (messageId, content) => dispatch.inFrame({ type: 'textFinal', messageId, content }),
    clearStreaming: () => dispatch.inFrame({ type: 'streamingCleared' }),
    setPendingPermission: (permission) => dispatch({ type: 'permissionRequested', permission }),
    pauseForQuestion: (question) => {
      dispatch({ type: 'questionAsked', question });
      run.abort = null;
    },
    endRun: () => dispatch({ type: 'streamEnded' }),
    showPlan: (plan, phase) => dispatch({ type: 'planShown', plan, phase }),
  };
  const streamContext = (taskId: string, abort: AbortController) => ({
    taskId,
    abort,
    display,
    serverSessionId: () => run.serverSession,
  });

  /** Hands a run of another task going on here to the background registry. */
  function moveRunToBackground() {
    const { taskId, isRunning, initialPrompt } = current();
    if (!isRunning || !run.abort || !taskId) return;
    addBackgroundTask({
      taskId,
      sessionId: run.serverSession ?? '',
      abortController: run.abort,
      isRunning: true,
      prompt: initialPrompt,
    });
    run.abort = null;
    run.serverSession = undefined;
    // From now on its stream is stored only; nothing of it reaches this view's screen.
    if (run.activeTask === taskId) run.activeTask = null;
  }

  function endPolling() {
    run.stopPolling?.();
    run.stopPolling = null;
  }

  function startRequest() {
    const abort = new AbortController();
    run.abort = abort;
    dispatch({ type: 'requestStarted' });
    progress.restart();
    return abort;
  }

  /**
   * Ends the request on screen. A request another one took over from ends nothing: a plan approved
   * while its plan reply was still open keeps running when that reply closes.
   */
  function endRequestIfActive(id: string, abort: AbortController) {
    if (!isActive(id) || run.abort !== abort) return;
    dispatch({ type: 'requestEnded' });
    run.abort = null;
  }

  /** The task's stored status after a run: its plans on screen, and those of earlier pages read later, show it. */
  function statusKnown(status: string) {
    run.shownWith = flagsOfStatus(status);
    dispatch({ type: 'taskStatusKnown', status });
  }

  /** Shows the plans of the task as its stored status leaves them after a run (ticked, or cancelled). */
  async function showTaskOutcome(id: string) {
    try {
      const task = await getTask(id);
      if (task && isActive(id)) statusKnown(task.status);
    } catch (error) {
      console.error('Failed to load task:', error);
    }
  }

  async function reportFailure(id: string, error: unknown) {
    if (isAbortError(error)) return;
    const { message } = describeRequestFailure(error);
    if (isActive(id)) dispatch({ type: 'runFailed', message });
    await storeError(id, message, message);
  }

  /** Refuses a run when the account has no text model: shown (when active) and stored, nothing sent. */
  async function refusedByAccess(id: string) {
    const error = getConversationAccessError();
    if (!error) return false;
    const text = JSON.stringify(error);
    if (isActive(id)) dispatch({ type: 'runRefused', message: text, error });
    await storeError(id, text, text);
    return true;
  }

  async function runAgent(
    prompt: string,
    givenTaskId?: string,
    session?: SessionInfo,
    attachments?: Attachment[],
    override?: GenModelConfig,
  ): Promise<string> {
    endPolling();
    moveRunToBackground();
    const sessionId = session?.sessionId ?? current().sessionId ?? '';
    const taskIndex = session?.taskIndex ?? current().taskIndex;
    dispatch({ type: 'newTaskStarted', prompt, sessionId, taskIndex });
    const folder = sessionId ? await sessionFolderOf(sessionId) : null;
    const id = givenTaskId ?? String(Date.now());
    dispatch({ type: 'newTaskOpened', taskId: id, sessionFolder: folder });
    run.activeTask = id;
    const abort = startRequest();
    await ensureTaskRow({ id, session_id: sessionId, task_index: taskIndex, prompt });
    dispatch({ type: 'conversationStarted', message: { type: 'user', content: prompt, attachments } });
    await storeUserMessage(id, prompt, attachments, folder);
    if (await refusedByAccess(id)) return id;
    try {
      if (imagesOf(attachments).length > 0 || documentsOf(attachments).length > 0) {
        dispatch({ type: 'executionStarted' });
        const body = await runBody(
          prompt,
          { taskId: id, workDir: await workDirOf(folder) },
          { attachments, alwaysSendAttachments: true, genTextConfig: override ?? resolveGenTextConfig() },
        );
        const response = await postChecked('/agent', body, abort.signal);
        await processStream(response, { ...streamContext(id, abort), retry: { attempt: 0, maxRetries: 0 } });
      } else {
        const response = await postChecked(
          '/agent/plan',
          await planBody(prompt, override ?? resolveGenTextConfig()),
          abort.signal,
        );
        await readPlanStream(response, id, display);
      }
    } catch (error) {
      await reportFailure(id, error);
    } finally {
      endRequestIfActive(id, abort);
    }
    return id;
  }

  async function approvePlan() {
    const { taskId: id, initialPrompt: prompt, sessionFolder: folder, plan, phase } = current();
    if (!plan || !id || phase !== 'awaiting_approval') return;
    run.activeTask = id;
    dispatch({ type: 'planApproved' });
    storeApprovedPlan(id, plan);
    const abort = startRequest();
    const ctx = streamContext(id, abort);
    const target = { taskId: id, workDir: await workDirOf(folder) };
    try {
      await runWithOneContinuation(
        () => sendTurn(ctx, prompt, target, { planId: plan.id }, '/agent/execute'),
        async (next) => sendTurn(ctx, next, target, { conversation: await readStoredHistory(id, prompt) }),
      );
    } catch (error) {
      await reportFailure(id, error);
    } finally {
      if (isActive(id)) dispatch({ type: 'planEnded' });
      endRequestIfActive(id, abort);
    }
    await showTaskOutcome(id);
  }

  function rejectPlan() {
    dispatch({ type: 'planRejected', text: PLAN_CANCELLED });
    const id = current().taskId;
    if (id) storePlanRejection(id, PLAN_CANCELLED);
  }

  async function continueConversation(text: string, attachments?: Attachment[], override?: GenModelConfig) {
    if (current().isRunning) return;
    // The run's messages follow the conversation's end, so it is on screen first.
    await showLatestMessages();
    const { taskId: id, isRunning, initialPrompt: prompt, sessionFolder: folder, messages, earlier } = current();
    if (isRunning || !id) return;
    // The history is built from the whole conversation, its rows not read yet included.
    const shown = earlier ? [...(await readAllEarlierMessages(id, earlier)), ...messages] : messages;
    const userMessage: AgentMessage = { type: 'user', content: text, attachments };
    dispatch({ type: 'messageAppended', message: userMessage });
    await storeUserMessage(id, text, attachments, folder);
    const abort = startRequest();
    if (await refusedByAccess(id)) return;
    const ctx = streamContext(id, abort);
    const target = { taskId: id, workDir: await workDirOf(folder, true) };
    const genTextConfig = resolveGenTextConfig(override);
    try {
      await runWithOneContinuation(
        () =>
          sendTurn(ctx, text, target, {
            conversation: buildConversationHistory(prompt, [...shown, userMessage], getSettings().maxConversationTurns),
            attachments,
            genTextConfig,
          }),
        async (next) =>
          sendTurn(ctx, next, target, { conversation: await readStoredHistory(id, prompt), genTextConfig }),
      );
    } catch (error) {
      await reportFailure(id, error);
    } finally {
      endRequestIfActive(id, abort);
    }
    await showTaskOutcome(id);
  }

  async function stopAgent() {
    endPolling();
    run.abort?.abort();
    run.abort = null;
    const server = run.serverSession;
    if (server) void stopAgentSession(server);
    const id = current().taskId;
    if (id) await markTaskStopped(id);
    dispatch({ type: 'runStopped' });
    if (id) statusKnown('stopped');
    progress.clear();
  }

  async function respondToPermission(permissionId: string, approved: boolean) {
    const server = run.serverSession;
    if (!server) {
      console.log('No active session to respond to permission');
      return;
    }
    let reply: string | null = null;
    try {
      await answerPermission(server, permissionId, approved);
      reply = approved ? PERMISSION_REPLY.granted : PERMISSION_REPLY.denied;
    } catch (error) {
      console.error(error);
    }
    dispatch({ type: 'permissionAnswered', reply });
  }

  async function respondToQuestion(_questionId: string, answers: Record<string, string>) {
    if (!current().taskId || !current().pendingQuestion) {
      console.log('No active task or pending question');
      return;
    }
    dispatch({ type: 'questionAnswered' });
    await continueConversation(questionReply(answers));
  }

  async function loadTask(id: string) {
    endPolling();
    if (current().taskId !== id) {
      moveRunToBackground();
      dispatch({ type: 'taskSwitched', taskId: id });
    }
    run.activeTask = id;
    try {
      const task = await getTask(id);
      if (!task) return null;
      dispatch({ type: 'taskRowRead', task });
      if (task.session_id)
        dispatch({ type: 'sessionFolderKnown', sessionFolder: await sessionFolderOf(task.session_id) });
      return task;
    } catch (error) {
      console.error('Failed to load task:', error);
      return null;
    }
  }

  async function loadMessages(id: string) {
    const entry = getBackgroundTask(id);
    const restoring = Boolean(entry?.isRunning && !entry.abortController.signal.aborted);
    if (entry?.isRunning) {
      run.abort = entry.abortController;
      run.serverSession = entry.sessionId || undefined;
      if (restoring) setTimeout(() => removeBackgroundTask(id), 50);
      else removeBackgroundTask(id);
    } else {
      run.abort = null;
    }
    dispatch({ type: 'restoreChecked', running: restoring });
    run.activeTask = id;
    try {
      const stored = await readStoredConversation(id, restoring);
      const messages = withLoadingPlaceholders(stored.messages);
      run.shownWith = stored.flags;
      dispatch({ ...stored, type: 'storedConversationShown', messages });
      loadAttachmentsOf(id, messages);
    } catch (error) {
      console.error('Failed to load messages:', error);
    }
    if (!restoring) return;
    endPolling();
    run.stopPolling = startRestorePolling({
      taskId: id,
      isActive: () => isActive(id),
      abort: () => run.abort,
      showRows: (rows, ended) =>
        dispatch({
          type: 'storedRowsPolled',
          messages: toDisplayMessages(rows, { completed: false, stopped: false, restoring: !ended }),
        }),
      end: () => dispatch({ type: 'restoreEnded' }),
    });
  }

  function loadAttachmentsOf(id: string, messages: AgentMessage[]) {
    void loadStoredAttachments({
      messages,
      keepGoing: () => isActive(id),
      show: (attachments) => dispatch({ type: 'attachmentsLoaded', attachments }),
    });
  }

  /** Reads a page above or below the pages held and shows it there; one at a time. */
  async function loadPage(read: (id: string, held: RunState) => Promise<RunAction | null>) {
    const held = current();
    const id = held.taskId;
    if (!id || run.readingPage) return;
    run.readingPage = true;
    try {
      const action = await read(id, held);
      // The screen moved on (another task, another page, or the polling read the whole conversation) meanwhile.
      if (!action || !isActive(id) || current().earlier !== held.earlier || current().later !== held.later) return;
      dispatch(action);
      if ('messages' in action) loadAttachmentsOf(id, action.messages);
    } catch (error) {
      console.error('Failed to load messages:', error);
    } finally {
      run.readingPage = false;
    }
  }

  /** Shows the page of the stored conversation above the pages held; `keep` keeps the last one held. */
  function loadEarlierMessages(keep = false) {
    return loadPage(async (id, held) => {
      const { earlier } = held;
      if (!earlier) return null;
      const page = await readEarlierMessages(id, { ...held, earlier }, run.shownWith);
      const messages = withLoadingPlaceholders(page.messages);
      return { type: 'earlierMessagesShown', messages, earlier: page.earlier, keep };
    });
  }

  /**
   * Shows the page of the stored conversation below the pages held, let go when the view was far
   * above it; `keep` keeps the first one held.
   */
  function loadLaterMessages(keep = false) {
    return loadPage(async (id, { later }) => {
      if (later.length === 0) return null;
      const messages = withLoadingPlaceholders(await readLaterMessages(id, later, run.shownWith));
      return { type: 'laterMessagesShown', messages, keep };
    });
  }

  /** The page of the task's stored conversation before the rows `earlier` describes, read as pages on screen are. */
  function readPageBefore(id: string, earlier: EarlierRows, later: LaterMessages) {
    return readConversationPage(id, run.shownWith, { earlier, later });
  }

  /**
   * Shows the conversation's latest page again when pages below the ones held were let go, whatever
   * page is read meanwhile: a page shown before it is replaced, one read after it finds the
   * conversation changed and shows nothing.
   */
  async function showLatestMessages() {
    const { taskId: id, later } = current();
    if (!id || later.length === 0) return;
    try {
      const page = await readConversationPage(id, run.shownWith);
      if (!isActive(id) || current().later.length === 0) return;
      const messages = withLoadingPlaceholders(page.messages);
      dispatch({ ...page, type: 'storedConversationShown', flags: run.shownWith, messages });
      loadAttachmentsOf(id, messages);
    } catch (error) {
      console.error('Failed to load messages:', error);
    }
  }

  /** Leaving the view hands the running run to the background and ends any polling. */
  function leave() {
    endPolling();
    moveRunToBackground();
  }

  return {
    runAgent,
    approvePlan,
    rejectPlan,
    continueConversation,
    stopAgent,
    respondToPermission,
    respondToQuestion,
    loadTask,
    loadMessages,
    loadEarlierMessages,
    loadLaterMessages,
    showLatestMessages,
    readPageBefore,
    leave,
  };
}

export function useAgent() {
  const [state, dispatch, current] = useRunState();
  const progress = useAgentProgress(state.isRunning);
  const backgroundTasks = useBackgroundTaskList();
  const [{ leave, ...actions }] = useState(() => createRunClient({ dispatch, current, progress }));
  useEffect(() => leave, [leave]);

  return { ...state, progress: progress.text, backgroundTasks, ...actions };
}
