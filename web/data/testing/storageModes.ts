// Test support: the two storage modes the repositories serve, each set up fresh for a test. Call
// `RepositoryFactory.reset()` after `setUp` so the repositories take the new store.
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { setDatabaseOpener } from '../sqlDatabase';
import { createSqliteHarness } from './sqliteHarness';

export interface StorageMode {
  name: string;
  setUp(): void;
  tearDown(): void;
}

export const storageModes: StorageMode[] = [
  {
    name: 'SQLite (desktop mode)',
    setUp() {
      window.__VORENDALE_IPC__ = { invoke: () => Promise.reject(new Error('no shell in tests')) };
      setDatabaseOpener(createSqliteHarness().open);
    },
    tearDown() {
      setDatabaseOpener(null);
      delete window.__VORENDALE_IPC__;
    },
  },
  {
    name: 'IndexedDB (browser mode)',
    setUp() {
      globalThis.indexedDB = new IDBFactory();
      globalThis.IDBKeyRange = IDBKeyRange;
    },
    tearDown() {},
  },
];
