import type { NewSession, SessionRecord } from '../types';
import { BaseRepository, byNewest } from './BaseRepository';

export class SessionsRepository extends BaseRepository {
  async create({ id, prompt }: NewSession): Promise<SessionRecord> {
    const record: SessionRecord = { id, prompt, task_count: 0, created_at: this.now, updated_at: this.now };
    const sql = this.sql;
    if (!sql) return this.idb.put<SessionRecord>('sessions', { ...record });
    try {
      await sql.execute(
        'INSERT INTO sessions (id, prompt, task_count, created_at, updated_at) VALUES ($1, $2, $3, $4, $5)',
        [id, prompt, 0, record.created_at, record.updated_at],
      );
    } catch {
      // an older table: the smallest column set it accepts; a failure here reaches the caller
      await sql.execute('INSERT INTO sessions (id, prompt, task_count) VALUES ($1, $2, $3)', [id, prompt, 0]);
    }
    return record;
  }

  async getById(id: string): Promise<SessionRecord | null> {
    const sql = this.sql;
    if (!sql) return this.idb.getById<SessionRecord>('sessions', id);
    return (await sql.select<SessionRecord>('SELECT * FROM sessions WHERE id = $1', [id]))[0] ?? null;
  }

  async getAll(): Promise<SessionRecord[]> {
    const sql = this.sql;
    if (sql) return sql.select<SessionRecord>('SELECT * FROM sessions ORDER BY created_at DESC');
    return (await this.idb.getAll<SessionRecord>('sessions')).sort(byNewest);
  }

  async update(id: string, changes: Partial<Omit<SessionRecord, 'id'>>): Promise<SessionRecord | null> {
    const sql = this.sql;
    if (!sql) return this.idb.update<SessionRecord>('sessions', id, { ...changes, updated_at: this.now });
    await sql.update('sessions', id, changes);
    return this.getById(id);
  }

  delete(id: string): Promise<boolean> {
    return this.adapter.delete('sessions', id);
  }

  async updateTaskCount(id: string, count: number): Promise<void> {
    const sql = this.sql;
    try {
      if (sql)
        await sql.execute("UPDATE sessions SET task_count = $1, updated_at = datetime('now') WHERE id = $2", [
          count,
          id,
        ]);
      else await this.idb.update('sessions', id, { task_count: count, updated_at: this.now });
    } catch {
      // the count is a convenience; a failure leaves the old one
    }
  }
}
