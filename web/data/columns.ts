// Statement building. Table and column names are written into the text, so they come only from the
// fixed lists below, never from the keys of an object as the caller handed it; values are parameters.
import type { SqlValue } from '../shell/sql';

export type TableName = 'sessions' | 'tasks' | 'messages' | 'files' | 'knowledge_docs';

export const tableColumns: Record<TableName, readonly string[]> = {
  sessions: ['id', 'prompt', 'task_count', 'created_at', 'updated_at'],
  tasks: [
    'id',
    'session_id',
    'task_index',
    'prompt',
    'status',
    'cost',
    'duration',
    'favorite',
    'pinned',
    'created_at',
    'updated_at',
  ],
  messages: [
    'id',
    'task_id',
    'type',
    'content',
    'tool_name',
    'tool_input',
    'tool_output',
    'tool_use_id',
    'subtype',
    'error_message',
    'attachments',
    'created_at',
  ],
  files: ['id', 'task_id', 'name', 'type', 'path', 'preview', 'thumbnail', 'is_favorite', 'created_at'],
  knowledge_docs: [
    'id',
    'filename',
    'file_type',
    'file_path',
    'file_size',
    'content',
    'content_type',
    'file_data',
    'created_at',
    'updated_at',
  ],
};

/** Tables whose updates also move `updated_at` to the database's time. */
const touchedOnUpdate: ReadonlySet<TableName> = new Set<TableName>(['sessions', 'tasks', 'knowledge_docs']);

export function isTableName(value: string): value is TableName {
  return Object.prototype.hasOwnProperty.call(tableColumns, value);
}

/** The table's own column names for the entries of `record`, in the record's key order. */
function knownEntries(
  table: TableName,
  record: Record<string, unknown>,
  exclude: readonly string[] = [],
): [string, SqlValue][] {
  const allowed = tableColumns[table];
  const entries: [string, SqlValue][] = [];
  for (const [key, value] of Object.entries(record)) {
    const column = allowed.find((c) => c === key);
    if (column === undefined || exclude.includes(column) || value === undefined) continue;
    entries.push([column, toSqlValue(value)]);
  }
  return entries;
}

export function toSqlValue(value: unknown): SqlValue {
  if (value === null || value === undefined) return null;
  if (typeof value === 'boolean') return value ? 1 : 0;
  if (typeof value === 'number' || typeof value === 'string') return value;
  return JSON.stringify(value);
}

export interface Statement {
  query: string;
  values: SqlValue[];
}

export function buildInsert(table: TableName, record: Record<string, unknown>, returning = true): Statement {
  const entries = knownEntries(table, record);
  if (entries.length === 0) throw new Error(`Nothing to insert into ${table}`);
  const columns = entries.map(([c]) => c).join(', ');
  const placeholders = entries.map((_, i) => `$${i + 1}`).join(', ');
  return {
    query: `INSERT INTO ${table} (${columns}) VALUES (${placeholders})${returning ? ' RETURNING *' : ''}`,
    values: entries.map(([, v]) => v),
  };
}

/**
 * One INSERT of several rows, without RETURNING: the columns are the table's own among `columns`, each
 * row's values taken in that order (absent ones as null). The rows are inserted, and numbered, in order.
 */
export function buildInsertRows(
  table: TableName,
  columns: readonly string[],
  rows: readonly Record<string, unknown>[],
): Statement {
  const known = columns.map((c) => assertColumn(table, c));
  if (known.length === 0 || rows.length === 0) throw new Error(`Nothing to insert into ${table}`);
  const values: SqlValue[] = [];
  const tuples = rows.map((row) => {
    const start = values.length;
    for (const column of known) values.push(toSqlValue(row[column]));
    return `(${known.map((_, i) => `$${start + i + 1}`).join(', ')})`;
  });
  return { query: `INSERT INTO ${table} (${known.join(', ')}) VALUES ${tuples.join(', ')}`, values };
}

/**
 * An UPDATE of the known columns among `changes` (never `id`), WHERE id = the last placeholder.
 * With nothing to change it answers null: the caller runs no statement and the row stays as it is.
 */
export function buildUpdate(
  table: TableName,
  id: string | number,
  changes: Record<string, unknown>,
  returning = true,
): Statement | null {
  const entries = knownEntries(table, changes, ['id', ...(touchedOnUpdate.has(table) ? ['updated_at'] : [])]);
  if (entries.length === 0) return null;
  let assignments = entries.map(([c], i) => `${c} = $${i + 1}`).join(', ');
  if (touchedOnUpdate.has(table)) assignments += ", updated_at = datetime('now')";
  return {
    query: `UPDATE ${table} SET ${assignments} WHERE id = $${entries.length + 1}${returning ? ' RETURNING *' : ''}`,
    values: [...entries.map(([, v]) => v), id],
  };
}

/**
 * The entries of `changes` that name columns of the table (never `id`); empty when nothing but the
 * update time would change, so the caller writes nothing.
 */
export function knownChanges(table: TableName, changes: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(changes)) {
    if (key !== 'id' && value !== undefined && tableColumns[table].includes(key)) out[key] = value;
  }
  return Object.keys(out).some((key) => key !== 'updated_at') ? out : {};
}

export function assertColumn(table: TableName, column: string): string {
  if (!tableColumns[table].includes(column)) throw new Error(`Unknown column ${column} of ${table}`);
  return column;
}
