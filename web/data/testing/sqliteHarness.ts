// Test support: a real SQLite behind the `SqlDatabase` interface, with the SQL store's contract —
// `$n` bound by name to values[n-1], the JSON value mapping, one statement per execute, `select`
// running any statement — and the seven migrations the program registers, applied on load.
import Database from 'better-sqlite3';
import type { SqlValue } from '../../shell/sql';
import type { SqlDatabase } from '../sqlDatabase';

const migrations = [
  `CREATE TABLE IF NOT EXISTS tasks (id TEXT PRIMARY KEY NOT NULL, prompt TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'running', cost REAL, duration INTEGER, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
   CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY AUTOINCREMENT, task_id TEXT NOT NULL, type TEXT NOT NULL, content TEXT, tool_name TEXT, tool_input TEXT, subtype TEXT, error_message TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), FOREIGN KEY (task_id) REFERENCES tasks(id) ON DELETE CASCADE);
   CREATE INDEX IF NOT EXISTS idx_messages_task_id ON messages(task_id);`,
  `ALTER TABLE messages ADD COLUMN tool_output TEXT; ALTER TABLE messages ADD COLUMN tool_use_id TEXT;`,
  `CREATE TABLE IF NOT EXISTS files (id INTEGER PRIMARY KEY AUTOINCREMENT, task_id TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, path TEXT NOT NULL, preview TEXT, thumbnail TEXT, is_favorite INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL DEFAULT (datetime('now')), FOREIGN KEY (task_id) REFERENCES tasks(id) ON DELETE CASCADE);
   CREATE INDEX IF NOT EXISTS idx_files_task_id ON files(task_id);`,
  `CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL, updated_at TEXT NOT NULL DEFAULT (datetime('now')));`,
  `CREATE TABLE IF NOT EXISTS sessions (id TEXT PRIMARY KEY NOT NULL, prompt TEXT NOT NULL, task_count INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
   ALTER TABLE tasks ADD COLUMN session_id TEXT; ALTER TABLE tasks ADD COLUMN task_index INTEGER DEFAULT 1;
   CREATE INDEX IF NOT EXISTS idx_tasks_session_id ON tasks(session_id);`,
  `ALTER TABLE messages ADD COLUMN attachments TEXT;`,
  `ALTER TABLE tasks ADD COLUMN favorite INTEGER DEFAULT 0;`,
];

function bindValue(value: unknown): string | number | bigint | null {
  if (value === null || value === undefined) return null;
  if (typeof value === 'boolean') return value ? 1n : 0n;
  if (typeof value === 'number') return Number.isInteger(value) ? BigInt(value) : value;
  if (typeof value === 'string') return value;
  return JSON.stringify(value);
}

function parameters(query: string, values: SqlValue[]): Record<string, unknown> {
  const named: Record<string, unknown> = {};
  for (const match of query.matchAll(/\$(\d+)/g)) {
    const n = Number(match[1]);
    if (n > values.length) throw new Error(`missing value for $${n}`);
    named[match[1]] = bindValue(values[n - 1]);
  }
  return named;
}

export interface SqliteHarness {
  database: Database.Database;
  open: () => Promise<SqlDatabase>;
  statements: string[];
}

/** An in-memory (or file) database, migrated as the program's first load would leave it. */
export function createSqliteHarness(file = ':memory:'): SqliteHarness {
  const database = new Database(file);
  database.pragma('foreign_keys = ON');
  database.defaultSafeIntegers(false);
  for (const migration of migrations) database.exec(migration);
  const statements: string[] = [];
  const handle: SqlDatabase = {
    async execute(query, values = []) {
      statements.push(query);
      const statement = database.prepare(query);
      const result = statement.run(parameters(query, values));
      return { rowsAffected: result.changes, lastInsertId: Number(result.lastInsertRowid) };
    },
    async select<Row>(query: string, values: SqlValue[] = []) {
      statements.push(query);
      const statement = database.prepare(query);
      const params = parameters(query, values);
      if (statement.reader) return statement.all(params) as Row[];
      statement.run(params);
      return [];
    },
    async close() {},
  };
  return { database, open: async () => handle, statements };
}
