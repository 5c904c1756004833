// What the run client writes to the task records, and reads back from them: the task row and its
// status, the user's turns, errors, plans and their rejection. (The stream readers store the messages
// and produced files of a reply themselves.) A failed write is logged and never stops the run: the
// screen goes on whatever the database says.
import { createMessage, createTask, getTask, listMessagePage, listMessagesByTask, updateTask } from '../data/services';
import type { NewTask } from '../data/types';
import { getSettings } from '../settings/store';
import { saveAttachments } from './attachments';
import { buildConversationHistory, type ConversationEntry } from './conversationHistory';
import { readConversationPage, readPageBetween, type ConversationPage, type EarlierRows } from './conversationPages';
import { heldAndLaterOf, type HeldConversation, type LaterPage } from './conversationWindow';
import type { AgentMessage, AgentPlan, Attachment } from './events';
import { flagsOfStatus, toDisplayMessages, type ConversionFlags } from './storedMessages';

const logged = (text: string) => (error: unknown) => console.error(text, error);

/** Creates the task's row unless one with its id exists. */
export async function ensureTaskRow(task: NewTask): Promise<void> {
  try {
    if (!(await getTask(task.id))) await createTask(task);
  } catch (error) {
    console.error('Failed to create task:', error);
  }
}

/** The user's turn, its attachments first copied into the session folder when there is one. */
export async function storeUserMessage(
  taskId: string,
  content: string,
  attachments: Attachment[] | undefined,
  sessionFolder: string | null,
): Promise<void> {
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

/** An error row, and the task ends as "error". */
export async function storeError(taskId: string, message: string, errorText: string): Promise<void> {
  try {
    await createMessage({ task_id: taskId, type: 'error', content: message, error_message: errorText });
    await updateTask(taskId, { status: 'error' });
  } catch (error) {
    console.error('Failed to save error:', error);
  }
}

/** The plan the user approved, stored once more as it was received; not awaited. */
export function storeApprovedPlan(taskId: string, plan: AgentPlan): void {
  createMessage({ task_id: taskId, type: 'plan', content: JSON.stringify(plan) }).catch(
    logged('Failed to save plan to database:'),
  );
}

/** A plan turned down: the task is "stopped", then the text saying so is stored; not awaited. */
export function storePlanRejection(taskId: string, text: string): void {
  updateTask(taskId, { status: 'stopped' })
    .then(() => createMessage({ task_id: taskId, type: 'text', content: text }))
    .catch(logged('Failed to save plan rejection:'));
}

export async function markTaskStopped(taskId: string): Promise<void> {
  await updateTask(taskId, { status: 'stopped' }).catch(logged('Failed to update task status:'));
}

/** The stored conversation's latest page for display, with the flags it was converted with. */
export async function readStoredConversation(
  taskId: string,
  restoring: boolean,
): Promise<ConversationPage & { flags: ConversionFlags }> {
  const task = await getTask(taskId);
  const flags = { ...flagsOfStatus(task?.status), restoring };
  return { ...(await readConversationPage(taskId, flags)), flags };
}

/** The page of the stored conversation before the pages held. */
export async function readEarlierMessages(
  taskId: string,
  held: HeldConversation & { earlier: EarlierRows },
  flags: ConversionFlags,
): Promise<ConversationPage> {
  return readConversationPage(taskId, flags, { earlier: held.earlier, later: heldAndLaterOf(held) });
}

/** The first page let go below the pages held, read again. */
export async function readLaterMessages(taskId: string, [page, next]: LaterPage[], flags: ConversionFlags) {
  return readPageBetween(taskId, flags, page.earlier, next?.earlier);
}

/** Every stored message before the conversation shown, for what needs the whole conversation. */
export async function readAllEarlierMessages(taskId: string, earlier: EarlierRows): Promise<AgentMessage[]> {
  const rows = await listMessagePage(taskId, { before: earlier.before });
  return toDisplayMessages(rows, { completed: false, stopped: false, restoring: true });
}

/** The conversation rebuilt from the stored rows (plans left out), for an automatic continuation. */
export async function readStoredHistory(taskId: string, prompt: string): Promise<ConversationEntry[]> {
  const rows = (await listMessagesByTask(taskId)).filter((r) => r.type !== 'plan');
  return buildConversationHistory(
    prompt,
    toDisplayMessages(rows, { completed: false, stopped: false, restoring: true }),
    getSettings().maxConversationTurns,
  );
}
