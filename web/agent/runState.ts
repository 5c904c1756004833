// The run state of the task view as one value, changed only by the actions below: the conversation on
// screen, the task and session it belongs to, the plan and the answers the run waits for, and whether
// a request is going on. Pure: no React, no storage, no requests.
import type { TaskRecord } from '../data/types';
import { fillLoadedAttachments, keepShownAttachments } from './attachmentData';
import type { EarlierRows } from './conversationPages';
import { withEarlierPage, withLaterPage, type LaterPage, type PageMark } from './conversationWindow';
import type { AgentErrorInfo } from './errorInfo';
import type { AgentMessage, AgentPlan, Attachment, PendingQuestion } from './events';
import { flagsOfStatus, pendingPlanOf, planOfTask, type ConversionFlags } from './storedMessages';

export type Phase = 'idle' | 'planning' | 'awaiting_approval' | 'executing';

export interface RunState {
  messages: AgentMessage[];
  /** The stored rows before the conversation shown, not read yet (null: it is shown from its start). */
  earlier: EarlierRows | null;
  /** Where the pages held after the first begin, and the pages after them let go (see `HeldConversation`). */
  marks: PageMark[];
  later: LaterPage[];
  isRunning: boolean;
  taskId: string | null;
  sessionId: string | null;
  taskIndex: number;
  sessionFolder: string | null;
  phase: Phase;
  plan: AgentPlan | null;
  pendingQuestion: PendingQuestion | null;
  pendingPermission: Record<string, unknown> | null;
  initialPrompt: string;
}

export const initialRunState: RunState = {
  messages: [],
  earlier: null,
  marks: [],
  later: [],
  isRunning: false,
  taskId: null,
  sessionId: null,
  taskIndex: 1,
  sessionFolder: null,
  phase: 'idle',
  plan: null,
  pendingQuestion: null,
  pendingPermission: null,
  initialPrompt: '',
};

export type RunAction =
  // A new task: the screen starts over with its prompt, then learns its id and session folder.
  | { type: 'newTaskStarted'; prompt: string; sessionId: string; taskIndex: number }
  | { type: 'newTaskOpened'; taskId: string; sessionFolder: string | null }
  | { type: 'conversationStarted'; message: AgentMessage }
  // A stored task: another task clears the screen; its row, folder and conversation follow.
  | { type: 'taskSwitched'; taskId: string }
  | { type: 'taskRowRead'; task: Pick<TaskRecord, 'prompt' | 'session_id' | 'task_index'> }
  | { type: 'sessionFolderKnown'; sessionFolder: string }
  // A stored conversation opens with its latest page; `plansBefore` are the plans of the rows not read.
  | {
      type: 'storedConversationShown';
      messages: AgentMessage[];
      flags: ConversionFlags;
      earlier?: EarlierRows | null;
      plansBefore?: AgentMessage[];
    }
  // A page read above or below those held; `keep` keeps the other end (the view reaches both).
  | { type: 'earlierMessagesShown'; messages: AgentMessage[]; earlier: EarlierRows | null; keep?: boolean }
  | { type: 'laterMessagesShown'; messages: AgentMessage[]; keep?: boolean }
  | { type: 'attachmentsLoaded'; attachments: Attachment[] }
  | { type: 'storedRowsPolled'; messages: AgentMessage[] }
  | { type: 'restoreChecked'; running: boolean }
  | { type: 'restoreEnded' }
  // Requests.
  | { type: 'requestStarted' }
  | { type: 'requestEnded' }
  | { type: 'executionStarted' }
  | { type: 'runFailed'; message: string }
  | { type: 'runRefused'; message: string; error: AgentErrorInfo }
  | { type: 'runStopped' }
  // What a reply stream shows.
  | { type: 'messageAppended'; message: AgentMessage }
  | { type: 'messagesAppended'; messages: AgentMessage[] }
  | { type: 'textDelta'; messageId: string; delta: string }
  | { type: 'textFinal'; messageId: string; content: string }
  | { type: 'streamingCleared' }
  | { type: 'streamEnded' }
  | { type: 'permissionRequested'; permission: Record<string, unknown> | null }
  | { type: 'permissionAnswered'; reply: string | null }
  | { type: 'questionAsked'; question: PendingQuestion }
  | { type: 'questionAnswered' }
  // The plan.
  | { type: 'planShown'; plan: AgentPlan | null; phase: 'idle' | 'awaiting_approval' }
  | { type: 'planApproved' }
  | { type: 'planRejected'; text: string }
  | { type: 'planEnded' }
  // The task's stored status after a run: the plans on screen show their steps as a reload would.
  | { type: 'taskStatusKnown'; status: string };

// The stream's changes of the conversation (appends, deltas and final texts, the clearing of the
// streaming text) go through `applyActions`, alone or a frame's run of them together. A text being
// streamed is the last message with `isStreaming`: its deltas extend it; its final text, or a delta of
// another text, settles it.

const append = (messages: AgentMessage[], message: AgentMessage) => [...messages, message];

/** The plans of the list with their steps as the task's status gives them; the same list when nothing changes. */
function withPlansOfTask(messages: AgentMessage[], status: string): AgentMessage[] {
  const flags = flagsOfStatus(status);
  if (!flags.completed && !flags.stopped) return messages;
  return messages.map((m) => (m.type === 'plan' && m.plan ? { ...m, plan: planOfTask(m.plan, flags) } : m));
}

/** The clearing of the streaming text; it leaves the state itself when none streams (nothing to draw again). */
const STREAMING_CLEARED: RunAction = { type: 'streamingCleared' };

/** Whether the run may add to the conversation's end: it is going on, or waits for the user's answer. */
const runGoesOn = (state: RunState) =>
  state.isRunning || state.phase !== 'idle' || state.pendingQuestion !== null || state.pendingPermission !== null;

/** An empty conversation, or one held whole. */
const WHOLE_CONVERSATION = { messages: [], earlier: null, marks: [], later: [] };

export function runReducer(state: RunState, action: RunAction): RunState {
  switch (action.type) {
    case 'newTaskStarted':
      return {
        ...state,
        ...WHOLE_CONVERSATION,
        initialPrompt: action.prompt,
        phase: 'planning',
        plan: null,
        pendingQuestion: null,
        sessionId: action.sessionId || null,
        taskIndex: action.taskIndex,
      };
    case 'newTaskOpened':
      return { ...state, taskId: action.taskId, sessionFolder: action.sessionFolder };
    case 'conversationStarted':
      return { ...state, messages: [action.message] };
    case 'taskSwitched':
      return {
        ...state,
        taskId: action.taskId,
        ...WHOLE_CONVERSATION,
        pendingPermission: null,
        pendingQuestion: null,
        plan: null,
      };
    case 'taskRowRead': {
      const { prompt, session_id: sessionId, task_index: taskIndex } = action.task;
      return sessionId
        ? { ...state, initialPrompt: prompt, sessionId, taskIndex: taskIndex ?? 1 }
        : { ...state, initialPrompt: prompt };
    }
    case 'sessionFolderKnown':
      return { ...state, sessionFolder: action.sessionFolder };
    case 'storedConversationShown': {
      const { messages, flags, earlier = null, plansBefore = [] } = action;
      const plan = flags.restoring ? null : pendingPlanOf([...plansBefore, ...messages], flags);
      const phase = flags.restoring ? 'executing' : plan ? 'awaiting_approval' : 'idle';
      return { ...state, messages, earlier, marks: [], later: [], plan, phase };
    }
    case 'earlierMessagesShown':
      return { ...state, ...withEarlierPage(state, action, Boolean(action.keep) || runGoesOn(state)) };
    case 'laterMessagesShown':
      return { ...state, ...withLaterPage(state, action.messages, action.keep) };
    case 'attachmentsLoaded':
      return { ...state, messages: fillLoadedAttachments(state.messages, action.attachments) };
    case 'storedRowsPolled': {
      // The messages shown after rows not read yet stand at their place in the whole conversation.
      const shown = state.earlier ? [...new Array<undefined>(state.earlier.count), ...state.messages] : state.messages;
      return { ...state, ...WHOLE_CONVERSATION, messages: keepShownAttachments(shown, action.messages) };
    }
    case 'restoreChecked':
      return { ...state, isRunning: action.running };
    case 'restoreEnded':
      return { ...state, isRunning: false, phase: 'idle' };
    case 'requestStarted':
      return { ...state, isRunning: true };
    case 'requestEnded':
      return { ...state, isRunning: false };
    case 'executionStarted':
      return { ...state, phase: 'executing' };
    case 'runFailed':
      return { ...state, messages: append(state.messages, { type: 'error', message: action.message }), phase: 'idle' };
    case 'runRefused':
      return {
        ...state,
        messages: append(state.messages, { type: 'error', message: action.message, error: action.error }),
        isRunning: false,
      };
    case 'runStopped':
      return applyActions({ ...state, isRunning: false }, [STREAMING_CLEARED]);
    case 'messageAppended':
    case 'messagesAppended':
    case 'textDelta':
    case 'textFinal':
    case 'streamingCleared':
      return applyActions(state, [action]);
    case 'streamEnded':
      return applyActions({ ...state, isRunning: false, pendingPermission: null }, [STREAMING_CLEARED]);
    case 'permissionRequested':
      return { ...state, pendingPermission: action.permission };
    case 'permissionAnswered': {
      const messages =
        action.reply === null ? state.messages : append(state.messages, { type: 'text', content: action.reply });
      return { ...state, messages, pendingPermission: null };
    }
    case 'questionAsked':
      return { ...state, pendingQuestion: action.question, isRunning: false };
    case 'questionAnswered':
      return { ...state, pendingQuestion: null };
    case 'planShown':
      return { ...state, plan: action.plan, phase: action.phase };
    case 'planApproved':
      if (!state.plan) return state;
      return {
        ...state,
        phase: 'executing',
        plan: { ...state.plan, steps: state.plan.steps.map((s) => ({ ...s, status: 'pending' })) },
      };
    case 'planRejected':
      return {
        ...state,
        plan: null,
        phase: 'idle',
        messages: append(state.messages, { type: 'text', content: action.text }),
      };
    case 'planEnded':
      return { ...state, plan: null, phase: 'idle' };
    case 'taskStatusKnown': {
      const messages = withPlansOfTask(state.messages, action.status);
      return messages === state.messages ? state : { ...state, messages };
    }
  }
}

/** A copy of the conversation that a run of the stream's actions changes in place (see `applyActions`). */
interface Draft {
  messages: AgentMessage[];
  /** Where the texts being streamed stand. */
  streaming: number[];
  /** Where the first text of each id stands; read once a final text needs it. */
  textAt: Map<string, number> | null;
  changed: boolean;
}

const isStreamAction = (action: RunAction) =>
  action.type === 'messageAppended' ||
  action.type === 'messagesAppended' ||
  action.type === 'textDelta' ||
  action.type === 'textFinal' ||
  action.type === 'streamingCleared';

function draftOf(messages: AgentMessage[]): Draft {
  const streaming: number[] = [];
  messages.forEach((m, i) => {
    if (m.isStreaming) streaming.push(i);
  });
  return { messages: [...messages], streaming, textAt: null, changed: false };
}

function textsOf(draft: Draft): Map<string, number> {
  if (draft.textAt) return draft.textAt;
  const textAt = new Map<string, number>();
  draft.messages.forEach((m, i) => {
    if (m.type === 'text' && m.messageId !== undefined && !textAt.has(m.messageId)) textAt.set(m.messageId, i);
  });
  return (draft.textAt = textAt);
}

function push(draft: Draft, message: AgentMessage) {
  const at = draft.messages.push(message) - 1;
  if (message.isStreaming) draft.streaming.push(at);
  if (
    draft.textAt &&
    message.type === 'text' &&
    message.messageId !== undefined &&
    !draft.textAt.has(message.messageId)
  )
    draft.textAt.set(message.messageId, at);
  draft.changed = true;
}

function settleDraft(draft: Draft) {
  for (const at of draft.streaming) draft.messages[at] = { ...draft.messages[at], isStreaming: false };
  if (draft.streaming.length > 0) draft.changed = true;
  draft.streaming = [];
}

/** One of the stream's actions, done to the draft. */
function applyToDraft(draft: Draft, action: RunAction) {
  const { messages } = draft;
  switch (action.type) {
    case 'messageAppended':
      return push(draft, action.message);
    case 'messagesAppended':
      return action.messages.forEach((m) => push(draft, m));
    case 'textDelta': {
      const last = messages.at(-1);
      if (last?.type === 'text' && last.isStreaming && last.messageId === action.messageId) {
        messages[messages.length - 1] = { ...last, content: (last.content ?? '') + action.delta };
        draft.changed = true;
        return;
      }
      settleDraft(draft);
      return push(draft, { type: 'text', content: action.delta, messageId: action.messageId, isStreaming: true });
    }
    case 'textFinal': {
      settleDraft(draft);
      const at = textsOf(draft).get(action.messageId);
      if (at === undefined) return push(draft, { type: 'text', content: action.content, messageId: action.messageId });
      messages[at] = { ...messages[at], content: action.content };
      draft.changed = true;
      return;
    }
    case 'streamingCleared':
      return settleDraft(draft);
  }
}

/**
 * The state that applying `actions` in turn gives. The stream's own actions change one copy of the
 * conversation, made once for a run of them: a frame of a fast stream brings dozens of them to a
 * conversation of thousands of messages, and each copying and searching it whole held the frame.
 */
export function applyActions(state: RunState, actions: RunAction[]): RunState {
  let draft: Draft | null = null;
  let at = state;
  const drafted = () => (draft?.changed ? { ...at, messages: draft.messages } : at);
  for (const action of actions) {
    if (isStreamAction(action)) {
      draft ??= draftOf(at.messages);
      applyToDraft(draft, action);
    } else {
      at = runReducer(drafted(), action);
      draft = null;
    }
  }
  return drafted();
}

/**
 * Puts `action` at the end of `queue`, a run of actions applied together (at the next frame), kept
 * short: each action applied alone copies the whole conversation, and a stream sends many small ones.
 * Consecutive deltas of one text become one delta, consecutive appends one append, and a clearing of
 * the streaming text that can find none (nothing queued since the last clearing could stream) is left
 * out. Applying the queue in order gives the state that applying every action in turn gives.
 */
export function queueAction(queue: RunAction[], action: RunAction): void {
  const last = queue.at(-1);
  if (action.type === 'textDelta' && last?.type === 'textDelta' && last.messageId === action.messageId) {
    queue[queue.length - 1] = { ...last, delta: last.delta + action.delta };
    return;
  }
  // A `messagesAppended` in the queue is always one made here, so it grows in place.
  if (action.type === 'messageAppended' && last?.type === 'messagesAppended') {
    last.messages.push(action.message);
    return;
  }
  if (action.type === 'messageAppended' && last?.type === 'messageAppended') {
    queue[queue.length - 1] = { type: 'messagesAppended', messages: [last.message, action.message] };
    return;
  }
  if (action.type === 'streamingCleared' && nothingStreamsSinceClearing(queue)) return;
  queue.push(action);
}

/** Whether the queue ends with a clearing of the streaming text, maybe followed by appends of settled messages. */
function nothingStreamsSinceClearing(queue: RunAction[]): boolean {
  const last = queue.at(-1);
  if (last?.type === 'streamingCleared') return true;
  const appended =
    last?.type === 'messageAppended' ? [last.message] : last?.type === 'messagesAppended' ? last.messages : null;
  return appended !== null && !appended.some((m) => m.isStreaming) && queue.at(-2)?.type === 'streamingCleared';
}
