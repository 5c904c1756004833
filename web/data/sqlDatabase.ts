import { sqlClose, sqlExecute, sqlLoad, sqlSelect, type ExecuteResult, type SqlValue } from '../shell/sql';

/** The one database every client of the interface addresses. */
export const DATABASE_URL = 'sqlite:vorendale.db';

/** A loaded SQL store handle: `$1, $2, …` placeholders bound to `values` in order. */
export interface SqlDatabase {
  execute(query: string, values?: SqlValue[]): Promise<ExecuteResult>;
  select<Row = Record<string, unknown>>(query: string, values?: SqlValue[]): Promise<Row[]>;
  close(): Promise<void>;
}

export type SqlDatabaseOpener = () => Promise<SqlDatabase>;

/** Loads the database through the shell's SQL store (pending migrations run before this resolves). */
export async function openShellDatabase(): Promise<SqlDatabase> {
  const db = await sqlLoad(DATABASE_URL);
  return {
    execute: (query, values = []) => sqlExecute(db, query, values),
    select: <Row>(query: string, values: SqlValue[] = []) => sqlSelect<Row>(db, query, values),
    close: async () => {
      await sqlClose(db);
    },
  };
}

let opener: SqlDatabaseOpener = openShellDatabase;

/** Every SQL client opens its handle through this; tests put a real SQLite behind it. */
export function openDatabase(): Promise<SqlDatabase> {
  return opener();
}

export function setDatabaseOpener(next: SqlDatabaseOpener | null): void {
  opener = next ?? openShellDatabase;
}
