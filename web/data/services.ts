// The service functions through which the pages read and write records; each takes its repository
// from the factory per call.
import { RepositoryFactory as F } from './RepositoryFactory';
import type {
  MessagePageRequest,
  NewFile,
  NewKnowledgeDoc,
  NewMessage,
  NewSession,
  NewTask,
  TaskChanges,
  TaskPageRequest,
} from './types';

export const createSession = async (input: NewSession) => (await F.createSessionsRepository()).create(input);
export const listSessions = async () => (await F.createSessionsRepository()).getAll();

export const createTask = async (input: NewTask) => (await F.createTasksRepository()).create(input);
export const getTask = async (id: string) => (await F.createTasksRepository()).getById(id);
export const listTasks = async () => (await F.createTasksRepository()).getAll();
export const listTaskPage = async (request: TaskPageRequest) => (await F.createTasksRepository()).getPage(request);
export const updateTask = async (id: string, changes: TaskChanges) =>
  (await F.createTasksRepository()).update(id, changes);
export const deleteTask = async (id: string) => (await F.createTasksRepository()).delete(id);

export const createMessage = async (input: NewMessage) => (await F.createMessagesRepository()).create(input);
/** Appends messages in order in one transaction, each with the time it was made (see `MessagesRepository`). */
export const createMessages = async (inputs: { message: NewMessage; createdAt: string }[]) =>
  (await F.createMessagesRepository()).createMany(inputs);
export const listMessagesByTask = async (taskId: string) => (await F.createMessagesRepository()).getByTaskId(taskId);
/** A page of the task's messages, read backwards from `before` (see `MessagesRepository`). */
export const listMessagePage = async (taskId: string, request: MessagePageRequest) =>
  (await F.createMessagesRepository()).getPageByTaskId(taskId, request);
/** What the task's messages before the row `before` hold, without reading them whole. */
export const outlineMessagesBefore = async (taskId: string, before: number) =>
  (await F.createMessagesRepository()).getOutlineBefore(taskId, before);
export const deleteMessagesByTask = async (taskId: string) =>
  (await F.createMessagesRepository()).deleteByTaskId(taskId);

export const createFile = async (input: NewFile) => (await F.createFilesRepository()).create(input);
export const listFilesByTask = async (taskId: string) => (await F.createFilesRepository()).getByTaskId(taskId);
export const listFiles = async () => (await F.createFilesRepository()).getAll();

export const createKnowledgeDoc = async (input: NewKnowledgeDoc) => (await F.createKnowledgeRepository()).create(input);
export const listKnowledgeDocs = async () => (await F.createKnowledgeRepository()).getAll();
export const deleteKnowledgeDoc = async (id: number) => (await F.createKnowledgeRepository()).delete(id);

/** Records how a run ended, from the type and subtype of its final event. */
export async function recordTaskOutcome(
  taskId: string,
  eventType: string,
  cost?: number | null,
  duration?: number | null,
  subtype?: string | null,
): Promise<void> {
  const measured = { cost: cost ?? null, duration: duration ?? null };
  if (eventType === 'result') {
    if (subtype === 'success') await updateTask(taskId, { status: 'completed', ...measured });
    else if (subtype === 'error_max_turns') await updateTask(taskId, measured);
    else await updateTask(taskId, { status: 'error', ...measured });
  } else if (eventType === 'error') {
    await updateTask(taskId, { status: 'error' });
  }
}
