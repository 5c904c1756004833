import type { NewTask, Row, TaskChanges, TaskPage, TaskPageRequest, TaskRecord } from '../types';
import { BaseRepository, withBooleans } from './BaseRepository';

const FLAGS = ['favorite', 'pinned'] as const;
const toTask = (row: Row) => withBooleans<TaskRecord>(row, FLAGS);

// The list's order: pinned first, then the newest; tasks of the same second in the order they were
// stored (the order a full sort of the table gives), so that pages never overlap.
const LIST_ORDER = 'ORDER BY pinned DESC, created_at DESC, rowid ASC';

/** True when the task's lower-cased title contains the lower-cased query (a blank query matches all). */
export function titleMatches(prompt: string, query: string): boolean {
  return !query.trim() || prompt.toLowerCase().includes(query.toLowerCase());
}

export class TasksRepository extends BaseRepository {
  /** A failed insert is raised to the caller: the task is never stored without its session. */
  async create({ id, session_id, task_index, prompt }: NewTask): Promise<TaskRecord> {
    const built: TaskRecord = {
      id,
      session_id,
      task_index,
      prompt,
      status: 'running',
      cost: null,
      duration: null,
      favorite: false,
      pinned: false,
      created_at: this.now,
      updated_at: this.now,
    };
    const sql = this.sql;
    if (!sql) return this.idb.put<TaskRecord>('tasks', { ...built });
    await sql.execute('INSERT INTO tasks (id, session_id, task_index, prompt) VALUES ($1, $2, $3, $4)', [
      id,
      session_id,
      task_index,
      prompt,
    ]);
    return (await this.getById(id)) ?? built;
  }

  async getById(id: string): Promise<TaskRecord | null> {
    const sql = this.sql;
    if (!sql) return this.idb.getById<TaskRecord>('tasks', id);
    const row = (await sql.select('SELECT * FROM tasks WHERE id = $1', [id]))[0];
    return row ? toTask(row) : null;
  }

  async getAll(): Promise<TaskRecord[]> {
    console.log('[TasksRepository] Getting all tasks...');
    const sql = this.sql;
    if (sql) {
      const tasks = (await sql.select(`SELECT * FROM tasks ${LIST_ORDER}`)).map(toTask);
      console.log(
        '[TasksRepository] Returning tasks (SQLite):',
        tasks.map((t) => ({ id: t.id, pinned: t.pinned })),
      );
      return tasks;
    }
    const tasks = (await this.idb.getAll<TaskRecord>('tasks')).sort(
      (a, b) =>
        Number(Boolean(b.pinned)) - Number(Boolean(a.pinned)) || Date.parse(b.created_at) - Date.parse(a.created_at),
    );
    console.log(
      '[TasksRepository] Returning tasks (IndexedDB):',
      tasks.map((t) => ({ id: t.id, pinned: t.pinned })),
    );
    return tasks;
  }

  /**
   * One page of the list in its order (`offset`, at most `limit` rows), with the number of tasks that
   * match `query` in all. A query is matched on the titles alone; only the page's rows are read whole.
   */
  async getPage({ offset = 0, limit, query = '', counted = true }: TaskPageRequest): Promise<TaskPage> {
    const sql = this.sql;
    if (!sql) {
      const all = (await this.getAll()).filter((t) => titleMatches(t.prompt, query));
      return { tasks: all.slice(offset, offset + limit), total: all.length };
    }
    if (!query.trim()) {
      const rows = await sql.select(`SELECT * FROM tasks ${LIST_ORDER} LIMIT $1 OFFSET $2`, [limit, offset]);
      if (!counted) return { tasks: rows.map(toTask), total: offset + rows.length + (rows.length === limit ? 1 : 0) };
      const [{ count }] = await sql.select<{ count: number }>('SELECT COUNT(*) AS count FROM tasks');
      return { tasks: rows.map(toTask), total: Number(count) };
    }
    const titles = await sql.select<{ id: string; prompt: string }>(`SELECT id, prompt FROM tasks ${LIST_ORDER}`);
    const found = titles.filter((t) => titleMatches(t.prompt, query)).map((t) => t.id);
    const ids = found.slice(offset, offset + limit);
    if (ids.length === 0) return { tasks: [], total: found.length };
    const marks = ids.map((_, i) => `$${i + 1}`).join(', ');
    const rows = await sql.select(`SELECT * FROM tasks WHERE id IN (${marks})`, ids);
    const byId = new Map(rows.map((row) => [String(row.id), toTask(row)]));
    const tasks = ids.flatMap((id) => byId.get(id) ?? []);
    return { tasks, total: found.length };
  }

  async getBySessionId(sessionId: string): Promise<TaskRecord[]> {
    const sql = this.sql;
    if (sql)
      return (await sql.select('SELECT * FROM tasks WHERE session_id = $1 ORDER BY task_index ASC', [sessionId])).map(
        toTask,
      );
    const tasks = await this.idb.getAllByIndex<TaskRecord>('tasks', 'session_id', sessionId);
    return tasks.sort((a, b) => Number(a.task_index) - Number(b.task_index));
  }

  async update(id: string, changes: TaskChanges): Promise<TaskRecord | null> {
    console.log('[TasksRepository] Updating task:', id, changes);
    const sql = this.sql;
    if (!sql) {
      const result = await this.idb.update<TaskRecord>('tasks', id, { ...changes, updated_at: this.now });
      console.log('[TasksRepository] Update result:', result);
      return result;
    }
    const converted: Row = {};
    for (const [key, value] of Object.entries(changes))
      converted[key] = typeof value === 'boolean' ? (value ? 1 : 0) : value;
    console.log('[TasksRepository] Converted input for SQLite:', converted);
    await sql.update('tasks', id, converted);
    const result = await this.getById(id);
    console.log('[TasksRepository] Updated task result:', result);
    return result;
  }

  delete(id: string): Promise<boolean> {
    return this.adapter.delete('tasks', id);
  }

  async getStatusCounts(): Promise<Record<string, number>> {
    const sql = this.sql;
    const counts: Record<string, number> = {};
    if (sql) {
      for (const row of await sql.select<{ status: string; count: number }>(
        'SELECT status, COUNT(*) as count FROM tasks GROUP BY status',
      )) {
        counts[row.status] = Number(row.count);
      }
      return counts;
    }
    for (const task of await this.getAll()) counts[task.status] = (counts[task.status] ?? 0) + 1;
    return counts;
  }
}
