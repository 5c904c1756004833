import type { SqlValue } from '../../shell/sql';
import { assertColumn, buildInsert, buildInsertRows, buildUpdate, type TableName } from '../columns';
import { openDatabase, type SqlDatabase } from '../sqlDatabase';
import type { Row } from '../types';
import { DatabaseAdapter } from './DatabaseAdapter';
import { ADD_PINNED, createTableSteps, indexSteps } from './schema';

/** Bound values per statement, well under SQLite's limit of 32,766 parameters (and a statement text of modest size). */
const MAX_VALUES_PER_STATEMENT = 4_000;
const BATCH_SAVEPOINT = 'insert_rows';

/** Desktop mode: the records live in vorendale.db, reached through the shell's SQL store. */
export class SqliteAdapter extends DatabaseAdapter {
  private db: SqlDatabase | null = null;

  async connect(): Promise<void> {
    if (this.db) {
      this.connected = true;
      return;
    }
    try {
      const db = await openDatabase();
      await this.setupSchema(db);
      this.db = db;
      this.connected = true;
      console.log('[SQLite] Connected successfully');
    } catch (error) {
      console.error('[SQLite] Failed to connect:', error);
      throw error;
    }
  }

  private async setupSchema(db: SqlDatabase): Promise<void> {
    const { sessions, tasks, messages, files, knowledge } = createTableSteps;
    await db.execute(sessions);
    await db.execute(tasks);
    try {
      await db.execute(ADD_PINNED);
      console.log('[SQLite] Added pinned column to tasks table');
    } catch {
      // the column is there already
    }
    await db.execute(messages);
    await db.execute(files);
    await db.execute(knowledge);
    for (const step of indexSteps) await db.execute(step);
  }

  private handle(): SqlDatabase {
    this.ensureConnected();
    if (!this.db) throw new Error('Database not connected. Call connect() first.');
    return this.db;
  }

  async insert<T = Row>(table: TableName, record: Record<string, unknown>): Promise<T> {
    const { query, values } = buildInsert(table, record);
    const rows = await this.handle().select<T>(query, values);
    return rows[0];
  }

  /**
   * Inserts the rows in order in one transaction: one statement when they fit, else several inside a
   * savepoint (which also nests in a transaction someone else has open). On failure nothing is kept.
   */
  async insertRows(table: TableName, columns: readonly string[], rows: readonly Record<string, unknown>[]) {
    if (rows.length === 0) return;
    const db = this.handle();
    const perStatement = Math.max(1, Math.floor(MAX_VALUES_PER_STATEMENT / Math.max(1, columns.length)));
    if (rows.length <= perStatement) {
      const { query, values } = buildInsertRows(table, columns, rows);
      await db.execute(query, values);
      return;
    }
    await db.execute(`SAVEPOINT ${BATCH_SAVEPOINT}`);
    try {
      for (let start = 0; start < rows.length; start += perStatement) {
        const { query, values } = buildInsertRows(table, columns, rows.slice(start, start + perStatement));
        await db.execute(query, values);
      }
    } catch (error) {
      await db.execute(`ROLLBACK TO ${BATCH_SAVEPOINT}`).catch(() => undefined);
      await db.execute(`RELEASE ${BATCH_SAVEPOINT}`).catch(() => undefined);
      throw error;
    }
    await db.execute(`RELEASE ${BATCH_SAVEPOINT}`);
  }

  async select<T = Row>(query: string, values: SqlValue[] = []): Promise<T[]> {
    return this.handle().select<T>(query, values);
  }

  async execute(query: string, values: SqlValue[] = []): Promise<void> {
    await this.handle().execute(query, values);
  }

  /** The updated row, or null when no row has the id. Without known fields nothing is written. */
  async update<T = Row>(table: TableName, id: string | number, changes: Record<string, unknown>): Promise<T | null> {
    const statement = buildUpdate(table, id, changes);
    if (!statement) {
      const rows = await this.handle().select<T>(`SELECT * FROM ${table} WHERE id = $1`, [id]);
      return rows[0] ?? null;
    }
    const rows = await this.handle().select<T>(statement.query, statement.values);
    return rows[0] ?? null;
  }

  async delete(table: TableName, id: string | number): Promise<boolean> {
    await this.handle().execute(`DELETE FROM ${table} WHERE id = $1`, [id]);
    return true;
  }

  async deleteByColumn(table: TableName, column: string, value: SqlValue): Promise<number> {
    const name = assertColumn(table, column);
    const rows = await this.handle().select<{ count: number }>(
      `SELECT COUNT(*) as count FROM ${table} WHERE ${name} = $1`,
      [value],
    );
    await this.handle().execute(`DELETE FROM ${table} WHERE ${name} = $1`, [value]);
    return Number(rows[0]?.count ?? 0);
  }

  async close(): Promise<void> {
    const db = this.db;
    this.db = null;
    this.connected = false;
    await db?.close();
  }
}
