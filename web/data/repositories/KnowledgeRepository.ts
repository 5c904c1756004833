import type { KnowledgeDocRecord, NewKnowledgeDoc } from '../types';
import { BaseRepository, byNewestStored } from './BaseRepository';

export class KnowledgeRepository extends BaseRepository {
  async create(input: NewKnowledgeDoc): Promise<KnowledgeDocRecord> {
    const record = {
      filename: input.filename,
      file_type: input.file_type,
      file_path: input.file_path || '',
      file_size: input.file_size,
      content: input.content || null,
      content_type: input.content_type,
      file_data: input.file_data ?? null,
      created_at: this.now,
      updated_at: this.now,
    };
    const sql = this.sql;
    if (sql) return sql.insert<KnowledgeDocRecord>('knowledge_docs', record);
    await this.idb.insert('knowledge_docs', record);
    return (await this.getAll())[0];
  }

  async getById(id: number): Promise<KnowledgeDocRecord | null> {
    const sql = this.sql;
    if (!sql) return this.idb.getById<KnowledgeDocRecord>('knowledge_docs', id);
    return (await sql.select<KnowledgeDocRecord>('SELECT * FROM knowledge_docs WHERE id = $1', [id]))[0] ?? null;
  }

  async getAll(): Promise<KnowledgeDocRecord[]> {
    const sql = this.sql;
    if (sql) return sql.select<KnowledgeDocRecord>('SELECT * FROM knowledge_docs ORDER BY created_at DESC');
    return (await this.idb.getAll<KnowledgeDocRecord>('knowledge_docs')).sort(byNewestStored);
  }

  update(id: number, changes: Partial<Omit<KnowledgeDocRecord, 'id'>>): Promise<KnowledgeDocRecord | null> {
    const sql = this.sql;
    if (sql) return sql.update<KnowledgeDocRecord>('knowledge_docs', id, changes);
    return this.idb.update<KnowledgeDocRecord>('knowledge_docs', id, { ...changes, updated_at: this.now });
  }

  delete(id: number): Promise<boolean> {
    return this.adapter.delete('knowledge_docs', id);
  }

  async search(text: string): Promise<KnowledgeDocRecord[]> {
    const sql = this.sql;
    if (sql) {
      return sql.select<KnowledgeDocRecord>(
        'SELECT * FROM knowledge_docs WHERE filename LIKE $1 OR content LIKE $1 ORDER BY created_at DESC',
        [`%${text}%`],
      );
    }
    const needle = text.toLowerCase();
    return (await this.getAll()).filter(
      (doc) => doc.filename.toLowerCase().includes(needle) || (doc.content ?? '').toLowerCase().includes(needle),
    );
  }

  async getByContentType(kind: string): Promise<KnowledgeDocRecord[]> {
    const sql = this.sql;
    if (sql)
      return sql.select<KnowledgeDocRecord>(
        'SELECT * FROM knowledge_docs WHERE content_type = $1 ORDER BY created_at DESC',
        [kind],
      );
    return (await this.getAll()).filter((doc) => doc.content_type === kind);
  }

  async getByFilename(name: string): Promise<KnowledgeDocRecord[]> {
    const sql = this.sql;
    if (sql) return sql.select<KnowledgeDocRecord>('SELECT * FROM knowledge_docs WHERE filename = $1', [name]);
    return this.idb.getByIndex<KnowledgeDocRecord>('knowledge_docs', 'filename', name);
  }
}
