import type { MessageRecord, NewMessage } from '../types';
import { BaseRepository, byId } from './BaseRepository';

const OPTIONAL_FIELDS = [
  'content',
  'tool_name',
  'tool_input',
  'tool_output',
  'tool_use_id',
  'subtype',
  'error_message',
  'attachments',
] as const;

const COLUMNS = ['task_id', 'type', ...OPTIONAL_FIELDS, 'created_at'] as const;

export class MessagesRepository extends BaseRepository {
  /** The stored form of a new message: optional fields that are absent or empty become null. */
  private recordOf(input: NewMessage, createdAt: string): Omit<MessageRecord, 'id'> {
    const record: Record<string, unknown> = { task_id: input.task_id, type: input.type };
    for (const field of OPTIONAL_FIELDS) {
      const value = input[field];
      record[field] = value === undefined || value === '' ? null : value;
    }
    record.created_at = createdAt;
    return record as Omit<MessageRecord, 'id'>;
  }

  async create(input: NewMessage): Promise<MessageRecord> {
    const record = this.recordOf(input, this.now);
    const sql = this.sql;
    if (sql) return sql.insert<MessageRecord>('messages', record);
    const [id] = await this.idb.insertAll('messages', [record]);
    return { ...record, id: Number(id) };
  }

  /**
   * Appends several messages in order in one transaction, each with the time it was made; nothing is
   * read back. On failure none of them is stored.
   */
  async createMany(inputs: readonly { message: NewMessage; createdAt: string }[]): Promise<void> {
    const records = inputs.map(({ message, createdAt }) => this.recordOf(message, createdAt));
    const sql = this.sql;
    if (sql) await sql.insertRows('messages', COLUMNS, records);
    else await this.idb.insertAll('messages', records);
  }

  async getById(id: number): Promise<MessageRecord | null> {
    const sql = this.sql;
    if (!sql) return this.idb.getById<MessageRecord>('messages', id);
    return (await sql.select<MessageRecord>('SELECT * FROM messages WHERE id = $1', [id]))[0] ?? null;
  }

  async getAll(): Promise<MessageRecord[]> {
    const sql = this.sql;
    if (sql) return sql.select<MessageRecord>('SELECT * FROM messages ORDER BY id ASC');
    return (await this.idb.getAll<MessageRecord>('messages')).sort(byId);
  }

  async getByTaskId(taskId: string): Promise<MessageRecord[]> {
    const sql = this.sql;
    if (sql) return sql.select<MessageRecord>('SELECT * FROM messages WHERE task_id = $1 ORDER BY id ASC', [taskId]);
    return (await this.idb.getAllByIndex<MessageRecord>('messages', 'task_id', taskId)).sort(byId);
  }

  update(id: number, changes: Partial<Omit<MessageRecord, 'id'>>): Promise<MessageRecord | null> {
    return this.adapter.update<MessageRecord>('messages', id, changes);
  }

  delete(id: number): Promise<boolean> {
    return this.adapter.delete('messages', id);
  }

  deleteByTaskId(taskId: string): Promise<number> {
    const sql = this.sql;
    return sql
      ? sql.deleteByColumn('messages', 'task_id', taskId)
      : this.idb.deleteByIndex('messages', 'task_id', taskId);
  }
}
