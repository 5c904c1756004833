import { IndexedDbAdapter } from './adapters/IndexedDbAdapter';
import { SqliteAdapter } from './adapters/SqliteAdapter';
import { isDesktopShell } from '../shell/ipc';
import type { StorageAdapter } from './repositories/BaseRepository';
import { FilesRepository } from './repositories/FilesRepository';
import { KnowledgeRepository } from './repositories/KnowledgeRepository';
import { MessagesRepository } from './repositories/MessagesRepository';
import { SessionsRepository } from './repositories/SessionsRepository';
import { TasksRepository } from './repositories/TasksRepository';

let adapterInstance: StorageAdapter | null = null;

/** One connected adapter per page: SQLite inside the desktop shell, IndexedDB in a plain browser. */
async function getAdapter(): Promise<StorageAdapter> {
  if (adapterInstance) return adapterInstance;
  const adapter = isDesktopShell() ? new SqliteAdapter() : new IndexedDbAdapter();
  await adapter.connect();
  adapterInstance = adapter;
  return adapter;
}

export const RepositoryFactory = {
  getAdapter,
  createSessionsRepository: async () => new SessionsRepository(await getAdapter()),
  createTasksRepository: async () => new TasksRepository(await getAdapter()),
  createMessagesRepository: async () => new MessagesRepository(await getAdapter()),
  createFilesRepository: async () => new FilesRepository(await getAdapter()),
  createKnowledgeRepository: async () => new KnowledgeRepository(await getAdapter()),
  async reset(): Promise<void> {
    const adapter = adapterInstance;
    adapterInstance = null;
    await adapter?.close();
  },
};
