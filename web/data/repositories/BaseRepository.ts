import { IndexedDbAdapter } from '../adapters/IndexedDbAdapter';
import { SqliteAdapter } from '../adapters/SqliteAdapter';
import { nowIso } from '../time';
import type { Row } from '../types';

export type StorageAdapter = SqliteAdapter | IndexedDbAdapter;

/** Each repository holds only the adapter and picks its statements by the adapter's kind. */
export abstract class BaseRepository {
  constructor(protected readonly adapter: StorageAdapter) {}

  protected get now(): string {
    return nowIso();
  }

  protected get sql(): SqliteAdapter | null {
    return this.adapter instanceof SqliteAdapter ? this.adapter : null;
  }

  protected get idb(): IndexedDbAdapter {
    if (!(this.adapter instanceof IndexedDbAdapter)) throw new Error('Not in browser mode');
    return this.adapter;
  }
}

export const byNewest = (a: { created_at: string }, b: { created_at: string }) =>
  Date.parse(b.created_at) - Date.parse(a.created_at);
export const byId = (a: { id: number }, b: { id: number }) => a.id - b.id;
/** Newest first; of rows stored in the same millisecond, the one stored last (auto-increment keys). */
export const byNewestStored = (a: { created_at: string; id: number }, b: { created_at: string; id: number }) =>
  byNewest(a, b) || b.id - a.id;

/** Turns the stored 1/0 of the named columns into booleans (false where a column is absent). */
export function withBooleans<T>(row: Row, columns: readonly string[]): T {
  const out: Row = { ...row };
  for (const column of columns) out[column] = Boolean(row[column]);
  return out as T;
}
