import type { FileRecord, NewFile, Row } from '../types';
import { BaseRepository, byId, byNewestStored, withBooleans } from './BaseRepository';

const toFile = (row: Row) => withBooleans<FileRecord>(row, ['is_favorite']);

export class FilesRepository extends BaseRepository {
  async create(input: NewFile): Promise<FileRecord> {
    const record = {
      task_id: input.task_id,
      name: input.name,
      type: input.type,
      path: input.path,
      preview: input.preview || null,
      thumbnail: input.thumbnail || null,
      is_favorite: false,
      created_at: this.now,
    };
    const sql = this.sql;
    if (sql) return toFile(await sql.insert('files', record));
    await this.idb.insert('files', record);
    const all = await this.getByTaskId(input.task_id);
    return all[all.length - 1];
  }

  async getById(id: number): Promise<FileRecord | null> {
    const sql = this.sql;
    if (!sql) return this.idb.getById<FileRecord>('files', id);
    const row = (await sql.select('SELECT * FROM files WHERE id = $1', [id]))[0];
    return row ? toFile(row) : null;
  }

  async getAll(): Promise<FileRecord[]> {
    const sql = this.sql;
    if (sql) return (await sql.select('SELECT * FROM files ORDER BY created_at DESC')).map(toFile);
    return (await this.idb.getAll<FileRecord>('files')).sort(byNewestStored);
  }

  async getByTaskId(taskId: string): Promise<FileRecord[]> {
    const sql = this.sql;
    if (sql) return (await sql.select('SELECT * FROM files WHERE task_id = $1 ORDER BY id ASC', [taskId])).map(toFile);
    return (await this.idb.getAllByIndex<FileRecord>('files', 'task_id', taskId)).sort(byId);
  }

  async update(id: number, changes: Partial<Omit<FileRecord, 'id'>>): Promise<FileRecord | null> {
    const sql = this.sql;
    if (!sql) return this.idb.update<FileRecord>('files', id, changes);
    const row = await sql.update('files', id, changes);
    return row ? toFile(row) : null;
  }

  delete(id: number): Promise<boolean> {
    return this.adapter.delete('files', id);
  }

  async toggleFavorite(id: number): Promise<FileRecord | null> {
    const current = await this.getById(id);
    if (!current) return null;
    const sql = this.sql;
    if (!sql) return this.idb.update<FileRecord>('files', id, { is_favorite: !current.is_favorite });
    const rows = await sql.select('UPDATE files SET is_favorite = $1 WHERE id = $2 RETURNING *', [
      current.is_favorite ? 0 : 1,
      id,
    ]);
    return rows[0] ? toFile(rows[0]) : null;
  }

  async getGroupedByTask(): Promise<Map<string, FileRecord[]>> {
    const groups = new Map<string, FileRecord[]>();
    for (const file of await this.getAll()) {
      const list = groups.get(file.task_id) ?? [];
      list.push(file);
      groups.set(file.task_id, list);
    }
    return groups;
  }

  async getFavorites(): Promise<FileRecord[]> {
    const sql = this.sql;
    if (sql)
      return (await sql.select('SELECT * FROM files WHERE is_favorite = 1 ORDER BY created_at DESC')).map(toFile);
    return (await this.getAll()).filter((f) => f.is_favorite);
  }
}
