// Test support: a real SQLite behind the `SqlDatabase` interface, with the SQL store's contract —
// `$n` bound by name to values[n-1], the JSON value mapping, one statement per execute, `select`
// running any statement — and the seven migrations the program registers, applied on load.
// SQLite here is its WebAssembly build (sql.js): installing the web packages compiles nothing.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import initSqlJs, { type BindParams, type Database, type Statement } from 'sql.js';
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

const wasm = readFileSync(createRequire(import.meta.url).resolve('sql.js/dist/sql-wasm.wasm'));
const SQL = await initSqlJs({
  wasmBinary: Uint8Array.from(wasm).buffer,
  // SQLite's own functions only, as in the program's store.
  useOldExtensionFunctions: false,
});

type Bound = string | number | bigint | null;

// Integers go in as 64-bit integers: sql.js binds a plain number above 32 bits as a REAL.
function bindValue(value: unknown): Bound {
  if (value === null || value === undefined) return null;
  if (typeof value === 'boolean') return value ? 1n : 0n;
  if (typeof value === 'number') return Number.isInteger(value) ? BigInt(value) : value;
  if (typeof value === 'string') return value;
  return JSON.stringify(value);
}

function parameters(query: string, values: SqlValue[]): Record<string, Bound> {
  const named: Record<string, Bound> = {};
  for (const match of query.matchAll(/\$(\d+)/g)) {
    const n = Number(match[1]);
    if (n > values.length) throw new Error(`missing value for $${n}`);
    named[match[0]] = bindValue(values[n - 1]);
  }
  return named;
}

/** Prepares exactly one statement: none, or a second one after it, is an error. */
function prepareOne(database: Database, query: string): Statement {
  const statements = database.iterateStatements(query);
  const first = statements.next();
  if (first.done) throw new Error('The SQL text holds no statement');
  // Advancing an iterator frees its current statement: look past the first with an iterator of its own.
  const second = database.iterateStatements(statements.getRemainingSQL()).next();
  if (!second.done) {
    second.value.free();
    first.value.free();
    throw new Error('The SQL text holds more than one statement');
  }
  return first.value;
}

/** Runs one statement to its end and gives every row it produced, keyed by column name. */
function runStatement<Row>(database: Database, query: string, params: Record<string, Bound> | Bound[]): Row[] {
  const statement = prepareOne(database, query);
  try {
    statement.bind(params as BindParams);
    const rows: Row[] = [];
    while (statement.step()) rows.push(statement.getAsObject() as Row);
    return rows;
  } finally {
    statement.free();
  }
}

export interface SqliteHarness {
  open: () => Promise<SqlDatabase>;
  /** Every statement the code under test ran through the handle, in order. */
  statements: string[];
  /** Arranging and checking rows directly (not recorded): one statement, `?` bound to `params` in order. */
  rows: <Row = Record<string, unknown>>(query: string, params?: SqlValue[]) => Row[];
}

/** An in-memory database, migrated as the program's first load would leave it. */
export function createSqliteHarness(): SqliteHarness {
  const database = new SQL.Database();
  database.run('PRAGMA foreign_keys = ON');
  for (const migration of migrations) database.run(migration);
  const statements: string[] = [];
  const handle: SqlDatabase = {
    async execute(query, values = []) {
      statements.push(query);
      runStatement(database, query, parameters(query, values));
      const [{ id }] = runStatement<{ id: number }>(database, 'SELECT last_insert_rowid() AS id', []);
      return { rowsAffected: database.getRowsModified(), lastInsertId: id };
    },
    async select<Row>(query: string, values: SqlValue[] = []) {
      statements.push(query);
      return runStatement<Row>(database, query, parameters(query, values));
    },
    async close() {},
  };
  return {
    open: async () => handle,
    statements,
    rows: (query, params = []) => runStatement(database, query, params.map(bindValue)),
  };
}
