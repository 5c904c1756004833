// What a stream reader may do to the screen. The run client implements it over its state; every
// call is made only while the stream's task is the one on screen.
import type { AgentMessage, PendingQuestion } from './events';

export interface RunDisplay {
  /** True while `taskId` is the task on screen. */
  isActive(taskId: string): boolean;
  setServerSessionId(sessionId: string | undefined): void;
  setProgress(key: string | undefined, text?: string): void;
  append(message: AgentMessage): void;
  /** Extends the last streaming text of this id, or starts a new streaming text. */
  applyTextDelta(messageId: string, delta: string): void;
  /** Replaces the text of this id and ends its streaming, or appends it. */
  applyTextFinal(messageId: string, content: string): void;
  clearStreaming(): void;
  setPendingPermission(permission: Record<string, unknown> | null): void;
  /** Pauses the run on a question: the run stops and the question is shown. */
  pauseForQuestion(question: PendingQuestion): void;
  /** The stream's `done`: streaming flags cleared, the run no longer running. */
  endRun(): void;
}
