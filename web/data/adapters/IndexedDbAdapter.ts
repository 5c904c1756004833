import { knownChanges, type TableName } from '../columns';
import type { Row } from '../types';
import { DatabaseAdapter } from './DatabaseAdapter';

export const INDEXED_DB_NAME = 'vorendale';
export const INDEXED_DB_VERSION = 3;

interface StoreSpec {
  keyPath: string;
  autoIncrement: boolean;
  indexes: string[];
}

const stores: Record<TableName, StoreSpec> = {
  sessions: { keyPath: 'id', autoIncrement: false, indexes: ['created_at'] },
  tasks: { keyPath: 'id', autoIncrement: false, indexes: ['created_at', 'session_id'] },
  messages: { keyPath: 'id', autoIncrement: true, indexes: ['task_id'] },
  files: { keyPath: 'id', autoIncrement: true, indexes: ['task_id'] },
  knowledge_docs: { keyPath: 'id', autoIncrement: true, indexes: ['created_at', 'filename'] },
};

function done<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function setupSchema(db: IDBDatabase): void {
  console.log('[IndexedDB] Upgrading database schema...');
  for (const [name, spec] of Object.entries(stores)) {
    if (db.objectStoreNames.contains(name)) continue;
    const store = db.createObjectStore(name, { keyPath: spec.keyPath, autoIncrement: spec.autoIncrement });
    for (const index of spec.indexes) store.createIndex(index, index, { unique: false });
  }
  console.log('[IndexedDB] Database schema upgraded successfully');
}

/** Browser mode: the same records in the browser's IndexedDB; no SQL, no cascades. */
export class IndexedDbAdapter extends DatabaseAdapter {
  private db: IDBDatabase | null = null;

  async connect(): Promise<void> {
    if (this.db) {
      this.connected = true;
      return;
    }
    try {
      const request = indexedDB.open(INDEXED_DB_NAME, INDEXED_DB_VERSION);
      request.onupgradeneeded = () => setupSchema(request.result);
      this.db = await done(request);
      this.connected = true;
      console.log('[IndexedDB] Connected successfully');
    } catch (error) {
      console.error('[IndexedDB] Failed to open:', error);
      throw error;
    }
  }

  private store(name: TableName, mode: IDBTransactionMode): IDBObjectStore {
    this.ensureConnected();
    if (!this.db) throw new Error('Database not connected. Call connect() first.');
    return this.db.transaction(name, mode).objectStore(name);
  }

  async insert<T = Row>(table: TableName, record: Record<string, unknown>): Promise<T> {
    await done(this.store(table, 'readwrite').add(record));
    return record as T;
  }

  /** Adds the records in order in one transaction; gives the keys they were stored under. */
  async insertAll(table: TableName, records: readonly Record<string, unknown>[]): Promise<IDBValidKey[]> {
    if (records.length === 0) return [];
    const store = this.store(table, 'readwrite');
    const keys = records.map((record) => done(store.add(record)));
    await new Promise<void>((resolve, reject) => {
      store.transaction.oncomplete = () => resolve();
      store.transaction.onerror = () => reject(store.transaction.error);
      store.transaction.onabort = () => reject(store.transaction.error ?? new Error('Transaction aborted'));
    });
    return Promise.all(keys);
  }

  async select(): Promise<never> {
    this.ensureConnected();
    throw new Error('IndexedDB does not support SQL queries');
  }

  async execute(): Promise<never> {
    this.ensureConnected();
    throw new Error('IndexedDB does not support SQL execution');
  }

  async update<T = Row>(table: TableName, id: string | number, changes: Record<string, unknown>): Promise<T | null> {
    const current = await this.getById<Row>(table, id);
    if (!current) return null;
    const known = knownChanges(table, changes);
    if (Object.keys(known).length === 0) return current as T;
    const merged = { ...current, ...known, id: current.id };
    await done(this.store(table, 'readwrite').put(merged));
    return merged as T;
  }

  async delete(table: TableName, id: string | number): Promise<boolean> {
    await done(this.store(table, 'readwrite').delete(id));
    return true;
  }

  async getAll<T = Row>(table: TableName): Promise<T[]> {
    return done(this.store(table, 'readonly').getAll()) as Promise<T[]>;
  }

  async getById<T = Row>(table: TableName, id: string | number): Promise<T | null> {
    return ((await done(this.store(table, 'readonly').get(id))) as T | undefined) ?? null;
  }

  async getAllByIndex<T = Row>(table: TableName, index: string, value: IDBValidKey): Promise<T[]> {
    return done(this.store(table, 'readonly').index(index).getAll(value)) as Promise<T[]>;
  }

  /**
   * The records under `value` in the index whose primary key is below `before` and at least `from`
   * (all without either), the last `limit` of them (all without it), in primary-key order. A page is read backwards with a cursor,
   * so it costs its own records.
   */
  async getLatestByIndex<T = Row>(
    table: TableName,
    index: string,
    value: IDBValidKey,
    { before, from, limit }: { before?: number; from?: number; limit?: number },
  ): Promise<T[]> {
    if (limit === undefined && from === undefined) {
      const all = await this.getAllByIndex<T & { id: number }>(table, index, value);
      return all.filter((r) => before === undefined || r.id < before).sort((a, b) => a.id - b.id);
    }
    const cursor = this.store(table, 'readonly').index(index).openCursor(IDBKeyRange.only(value), 'prev');
    const found: T[] = [];
    return new Promise((resolve, reject) => {
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        const id = at ? Number(at.primaryKey) : 0;
        if (!at || found.length >= (limit ?? Infinity) || (from !== undefined && id < from))
          return resolve(found.reverse());
        if (before !== undefined && id >= before) return at.continuePrimaryKey(value, before - 1);
        found.push(at.value as T);
        at.continue();
      };
    });
  }

  getByIndex<T = Row>(table: TableName, index: string, value: IDBValidKey): Promise<T[]> {
    return this.getAllByIndex<T>(table, index, value);
  }

  async deleteByIndex(table: TableName, index: string, value: IDBValidKey): Promise<number> {
    const store = this.store(table, 'readwrite');
    const keys = await done(store.index(index).getAllKeys(value));
    await Promise.all(keys.map((key) => done(store.delete(key))));
    return keys.length;
  }

  async put<T = Row>(table: TableName, record: Record<string, unknown>): Promise<T> {
    await done(this.store(table, 'readwrite').put(record));
    return record as T;
  }

  async close(): Promise<void> {
    this.db?.close();
    this.db = null;
    this.connected = false;
  }
}
