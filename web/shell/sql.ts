// The SQL store: one SQLite database per URL ("sqlite:vorendale.db"), its migrations applied before
// `sqlLoad` resolves. Queries take `$1, $2, …` placeholders bound to `values` by number.
import { invoke } from './ipc';

export type SqlValue = string | number | boolean | null;

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** Loads (and on first use creates and migrates) the database; resolves to its handle, the URL. */
export const sqlLoad = (db: string) => invoke<string>('sql:load', { db });

/** Runs exactly one statement. */
export const sqlExecute = (db: string, query: string, values: SqlValue[] = []) =>
  invoke<ExecuteResult>('sql:execute', { db, query, values });

/** Runs one statement (INSERT … RETURNING included) and gives its rows keyed by column name. */
export const sqlSelect = <Row = Record<string, unknown>>(db: string, query: string, values: SqlValue[] = []) =>
  invoke<Row[]>('sql:select', { db, query, values });

export const sqlClose = (db?: string) => invoke<boolean>('sql:close', db === undefined ? {} : { db });
