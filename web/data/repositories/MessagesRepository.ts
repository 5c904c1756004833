import type { SqlValue } from '../../shell/sql';
import type { MessageOutline, MessagePageRequest, MessageRecord, NewMessage } from '../types';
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

  getByTaskId(taskId: string): Promise<MessageRecord[]> {
    return this.getPageByTaskId(taskId, {});
  }

  /**
   * The task's rows before the row `before` and from the row `from` on (all of them without either),
   * the latest `limit` of them (all without it), in the order they were stored. Read backwards on the
   * task's index, so a page costs its own rows whatever the task's length.
   */
  async getPageByTaskId(taskId: string, { before, from, limit }: MessagePageRequest): Promise<MessageRecord[]> {
    const sql = this.sql;
    if (sql) {
      const values: SqlValue[] = [taskId];
      const upper = before === undefined ? '' : ` AND id < $${values.push(before)}`;
      const lower = from === undefined ? '' : ` AND id >= $${values.push(from)}`;
      const where = `WHERE task_id = $1${upper}${lower}`;
      if (limit === undefined)
        return sql.select<MessageRecord>(`SELECT * FROM messages ${where} ORDER BY id ASC`, values);
      const rows = await sql.select<MessageRecord>(
        `SELECT * FROM messages ${where} ORDER BY id DESC LIMIT $${values.push(limit)}`,
        values,
      );
      return rows.reverse();
    }
    return this.idb.getLatestByIndex<MessageRecord>('messages', 'task_id', taskId, { before, from, limit });
  }

  /**
   * What the task's rows before the row `before` hold, without reading them whole: their number, the
   * tool uses with a name and the tool results among them, its first row other than a plan, and its plans.
   */
  async getOutlineBefore(taskId: string, before: number): Promise<MessageOutline> {
    const sql = this.sql;
    if (!sql) return outlineOf(await this.getPageByTaskId(taskId, { before }));
    const [counts] = await sql.select<{ count: number; tool_uses: number; tool_results: number }>(
      `SELECT COUNT(*) AS count, COALESCE(SUM(type = 'tool_use' AND COALESCE(tool_name, '') <> ''), 0) AS tool_uses,
              COALESCE(SUM(type = 'tool_result'), 0) AS tool_results
         FROM messages WHERE task_id = $1 AND id < $2`,
      [taskId, before],
    );
    const rows = await sql.select<MessageRecord>(
      `SELECT * FROM messages WHERE task_id = $1 AND id < $2
          AND (type = 'plan' OR id = (SELECT MIN(id) FROM messages WHERE task_id = $1 AND type <> 'plan'))
        ORDER BY id ASC`,
      [taskId, before],
    );
    return {
      count: Number(counts.count),
      toolUses: Number(counts.tool_uses),
      toolResults: Number(counts.tool_results),
      firstNonPlan: rows.find((r) => r.type !== 'plan') ?? null,
      plans: rows.filter((r) => r.type === 'plan'),
    };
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

/** The outline of rows read whole (see `getOutlineBefore`). */
export function outlineOf(rows: readonly MessageRecord[]): MessageOutline {
  return {
    count: rows.length,
    toolUses: rows.filter((r) => r.type === 'tool_use' && r.tool_name).length,
    toolResults: rows.filter((r) => r.type === 'tool_result').length,
    firstNonPlan: rows.find((r) => r.type !== 'plan') ?? null,
    plans: rows.filter((r) => r.type === 'plan'),
  };
}
