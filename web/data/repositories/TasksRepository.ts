import type { NewTask, Row, TaskChanges, TaskRecord } from '../types';
import { BaseRepository, withBooleans } from './BaseRepository';

const FLAGS = ['favorite', 'pinned'] as const;
const toTask = (row: Row) => withBooleans<TaskRecord>(row, FLAGS);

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
      const tasks = (await sql.select('SELECT * FROM tasks ORDER BY pinned DESC, created_at DESC')).map(toTask);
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
