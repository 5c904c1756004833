// Reading an execution stream: shows its events on screen while the task is active, stores every
// finished message, keeps the task status, records produced files and decides how the run goes on.
import { createFile, recordTaskOutcome } from '../data/services';
import { settingsText } from '../settings/settingsTexts';
import { setBackgroundTaskRunning } from './backgroundRuns';
import { describeAgentError } from './describeAgentError';
import type { AgentMessage, AgentStreamEvent, Question } from './events';
import { extractFilesFromText, filesFromToolResult, type ProducedFile } from './producedFiles';
import type { RunDisplay } from './runDisplay';
import { stopAgentSession } from './sessionRequests';
import { createRunWriter, type RunWriter } from './runWrites';
import { readEvents } from './streamReader';

export type StreamOutcome = { kind: 'done' } | { kind: 'auto_continue' } | { kind: 'retry'; delayMs: number };

export interface RetryState {
  attempt: number;
  maxRetries: number;
}

export interface StreamContext {
  taskId: string;
  abort: AbortController;
  retry: RetryState;
  display: RunDisplay;
  /** The server's session id of the run, for the stop request of a question pause. */
  serverSessionId(): string | undefined;
}

interface StreamState {
  writer: RunWriter;
  tools: Map<string, { name: string; input: Record<string, unknown> }>;
  finalStatus: 'completed' | 'error' | null;
  lastSubtype: string | undefined;
  meaningful: boolean;
}

/** Queues the produced-file records; each failure is logged. */
function saveFiles(writer: RunWriter, taskId: string, files: ProducedFile[]): void {
  for (const file of files) writer.step(() => createFile({ task_id: taskId, ...file }), 'Failed to save file:');
}

/** Queues the message's row and the task update it implies; the stream's final status follows it at once. */
function storeMessage(
  ctx: StreamContext,
  state: StreamState,
  m: AgentMessage,
  logText = 'Failed to save message:',
): void {
  state.writer.message(
    {
      task_id: ctx.taskId,
      type: m.type,
      content: m.content ?? null,
      tool_name: m.name ?? null,
      tool_input: m.input === undefined ? null : JSON.stringify(m.input),
      tool_output: m.output ?? null,
      tool_use_id: m.type === 'tool_result' ? (m.toolUseId ?? null) : (m.id ?? null),
      subtype: m.subtype ?? null,
      error_message: m.type === 'error' ? (m.error ? JSON.stringify(m.error) : (m.message ?? null)) : null,
    },
    logText,
  );
  if (m.type === 'result') {
    state.finalStatus = m.subtype === 'success' ? 'completed' : 'error';
    state.lastSubtype = m.subtype;
  } else if (m.type === 'error') {
    state.finalStatus = 'error';
  }
  if (m.type === 'result' || m.type === 'error')
    state.writer.step(
      () => recordTaskOutcome(ctx.taskId, m.type, m.cost, m.duration, m.subtype),
      'Failed to update task status:',
    );
}

/** The result a stream without its own gets at its end (never for an aborted request). */
function closeStream(ctx: StreamContext, state: StreamState): void {
  if (state.finalStatus !== null || ctx.abort.signal.aborted) return;
  const result: AgentMessage = { type: 'result', subtype: state.meaningful ? 'success' : 'error_during_execution' };
  if (ctx.display.isActive(ctx.taskId)) {
    ctx.display.clearStreaming();
    if (result.subtype !== 'success') ctx.display.append(result);
  }
  storeMessage(ctx, state, result, 'Failed to save synthetic result message:');
}

/**
 * A reply that stopped before its `done`: a run that already reported its result keeps it; any other
 * ends as an error saying the connection ended, so the task never stays "running".
 */
function endWithoutDone(ctx: StreamContext, state: StreamState): void {
  if (state.finalStatus !== null || ctx.abort.signal.aborted) return;
  const error: AgentMessage = { type: 'error', message: settingsText('common.errors.streamEnded') };
  if (ctx.display.isActive(ctx.taskId)) {
    ctx.display.clearStreaming();
    ctx.display.append(error);
  }
  storeMessage(ctx, state, error, 'Failed to save error:');
}

function normalise(event: AgentStreamEvent): AgentMessage {
  const m = { ...event } as AgentMessage & { delta?: unknown; sessionId?: unknown; key?: unknown };
  if (event.type === 'direct_answer') m.type = 'text';
  if (event.type === 'error')
    m.message = event.error ? describeAgentError(event.error, event.message).message : (event.message ?? '');
  if (event.type === 'result') {
    const subtype = event.subtype || event.content?.trim() || undefined;
    m.subtype = subtype;
    m.content = subtype;
  }
  return m;
}

function questionsOf(input: Record<string, unknown> | undefined): Question[] | null {
  return Array.isArray(input?.questions) ? (input.questions as Question[]) : null;
}

/**
 * Reads one reply to its end. Its rows are written once per frame, in order; however the reading ends
 * (its end, a stop, a failure), it returns only after every row it received is written. Returns "retry" for a retryable error while a re-send is allowed,
 * "auto_continue" when the last result says the agent hit its turn limit, else "done".
 */
export async function processStream(response: Response, ctx: StreamContext): Promise<StreamOutcome> {
  const writer = createRunWriter();
  try {
    return await readStream(response, ctx, writer);
  } finally {
    await writer.settled();
  }
}

async function readStream(response: Response, ctx: StreamContext, writer: RunWriter): Promise<StreamOutcome> {
  const state: StreamState = {
    writer,
    tools: new Map(),
    finalStatus: null,
    lastSubtype: undefined,
    meaningful: false,
  };
  const active = () => ctx.display.isActive(ctx.taskId);
  const finish = async (sawDone: boolean): Promise<StreamOutcome> => {
    if (sawDone) closeStream(ctx, state);
    else endWithoutDone(ctx, state);
    await writer.settled();
    setBackgroundTaskRunning(ctx.taskId, false);
    if (active()) ctx.display.endRun();
    return state.lastSubtype === 'error_max_turns' ? { kind: 'auto_continue' } : { kind: 'done' };
  };

  for await (const event of readEvents(response)) {
    try {
      switch (event.type) {
        case 'session':
          if (active()) ctx.display.setServerSessionId(event.sessionId || undefined);
          continue;
        case 'progress':
          if (active()) ctx.display.setProgress(event.key);
          continue;
        case 'done':
          return await finish(true);
        case 'permission_request':
          if (event.permission && active()) {
            ctx.display.clearStreaming();
            ctx.display.setPendingPermission(event.permission);
            ctx.display.append({ type: 'permission_request', permission: event.permission });
          }
          continue;
        case 'text_delta':
          if (event.messageId && event.delta && active()) ctx.display.applyTextDelta(event.messageId, event.delta);
          continue;
        case 'text_final': {
          const content = event.content ?? '';
          if (content) state.meaningful = true;
          if (active() && content) {
            if (event.messageId) ctx.display.applyTextFinal(event.messageId, content);
            else ctx.display.append({ type: 'text', content });
          }
          if (content) saveFiles(writer, ctx.taskId, extractFilesFromText(content));
          storeMessage(ctx, state, { type: 'text', content }, 'Failed to save final text message:');
          continue;
        }
      }
      if (event.type === 'error' && event.error?.retryable && ctx.retry.attempt < ctx.retry.maxRetries) {
        if (active()) {
          ctx.display.clearStreaming();
          ctx.display.setProgress(undefined, settingsText('common.errors.retryInProgress'));
        }
        return { kind: 'retry', delayMs: event.error.code === 'PROVIDER_MODEL_ROUTING_TRANSIENT' ? 1000 : 300 };
      }
      const message = normalise(event);
      if (active()) {
        if (['text', 'tool_use', 'tool_result', 'result', 'error'].includes(message.type)) ctx.display.clearStreaming();
        ctx.display.append(message);
      }
      if (message.type === 'text' && message.content) {
        state.meaningful = true;
        saveFiles(writer, ctx.taskId, extractFilesFromText(message.content));
      }
      if (message.type === 'tool_use' && message.name) {
        state.tools.set(message.id ?? `tool_${Date.now()}`, { name: message.name, input: message.input ?? {} });
        const questions = questionsOf(message.input);
        if (message.name === 'AskUserQuestion' && questions && active()) {
          ctx.display.pauseForQuestion({ id: `question_${Date.now()}`, toolUseId: message.id ?? '', questions });
          ctx.abort.abort();
          const serverSession = ctx.serverSessionId();
          if (serverSession) void stopAgentSession(serverSession);
          return { kind: 'done' };
        }
      }
      if (message.type === 'tool_result' && message.toolUseId) {
        state.meaningful = true;
        const tool = state.tools.get(message.toolUseId);
        if (tool) {
          saveFiles(writer, ctx.taskId, filesFromToolResult(tool.name, tool.input, message.output ?? ''));
          state.tools.delete(message.toolUseId);
        }
      }
      storeMessage(ctx, state, message);
    } catch (error) {
      console.warn('[stream] Skipped an event whose handling failed:', error);
    }
  }
  return finish(false);
}
