// Records of the local database as the repositories hand them to callers.

export type TaskStatus = 'running' | 'completed' | 'error' | 'stopped';
export type MessageType = 'user' | 'text' | 'tool_use' | 'tool_result' | 'result' | 'error' | 'plan';

export interface SessionRecord {
  id: string;
  prompt: string;
  task_count: number;
  created_at: string;
  updated_at: string;
}

export interface TaskRecord {
  id: string;
  session_id: string | null;
  task_index: number | null;
  prompt: string;
  status: TaskStatus | string;
  cost: number | null;
  duration: number | null;
  favorite: boolean;
  pinned: boolean;
  created_at: string;
  updated_at: string;
}

export interface MessageRecord {
  id: number;
  task_id: string;
  type: MessageType | string;
  content: string | null;
  tool_name: string | null;
  tool_input: string | null;
  tool_output: string | null;
  tool_use_id: string | null;
  subtype: string | null;
  error_message: string | null;
  attachments: string | null;
  created_at: string;
}

export interface FileRecord {
  id: number;
  task_id: string;
  name: string;
  type: string;
  path: string;
  preview: string | null;
  thumbnail: string | null;
  is_favorite: boolean;
  created_at: string;
}

export interface KnowledgeDocRecord {
  id: number;
  filename: string;
  file_type: string;
  file_path: string;
  file_size: number;
  content: string | null;
  content_type: string;
  file_data: string | null;
  created_at: string;
  updated_at: string;
}

export interface NewSession {
  id: string;
  prompt: string;
}
export interface NewTask {
  id: string;
  session_id: string;
  task_index: number;
  prompt: string;
}
export type NewMessage = Partial<Omit<MessageRecord, 'id' | 'created_at'>> & {
  task_id: string;
  type: MessageType | string;
};
export type NewFile = Pick<FileRecord, 'task_id' | 'name' | 'type' | 'path'> & {
  preview?: string | null;
  thumbnail?: string | null;
};
export type NewKnowledgeDoc = Pick<KnowledgeDocRecord, 'filename' | 'file_type' | 'file_size' | 'content_type'> & {
  file_path?: string | null;
  content?: string | null;
  file_data?: string | null;
};

export type TaskChanges = Partial<Omit<TaskRecord, 'id'>>;

/** A page of the task list: rows from `offset`, at most `limit`, of the tasks whose title matches `query`. */
export interface TaskPageRequest {
  offset?: number;
  limit: number;
  query?: string;
  /** False: the list's length is not counted (see TaskPage.total). */
  counted?: boolean;
}

export interface TaskPage {
  tasks: TaskRecord[];
  /**
   * The number of matching tasks; for a page read without counting, the number known to exist: the
   * rows up to the page's end, and one more when the page is full (there may be others).
   */
  total: number;
}
/**
 * A page of a task's messages: the rows before the row `before` and from the row `from` on, the latest
 * `limit` of them.
 */
export interface MessagePageRequest {
  before?: number;
  from?: number;
  limit?: number;
}

/** What a task's rows before a page hold (see `MessagesRepository.getOutlineBefore`). */
export interface MessageOutline {
  count: number;
  /** Tool uses with a name. */
  toolUses: number;
  toolResults: number;
  /** The first row that is not a plan. */
  firstNonPlan: MessageRecord | null;
  plans: MessageRecord[];
}

export type Row = Record<string, unknown>;
