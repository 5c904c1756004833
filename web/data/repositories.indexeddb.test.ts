import { IDBFactory } from 'fake-indexeddb';
import { RepositoryFactory } from './RepositoryFactory';
import * as data from './services';

beforeEach(async () => {
  globalThis.indexedDB = new IDBFactory();
  await RepositoryFactory.reset();
});
afterEach(() => RepositoryFactory.reset());

async function seedTask(id: string, created_at?: string) {
  const task = await data.createTask({ id, session_id: 's1', task_index: 1, prompt: `task ${id}` });
  if (created_at) await (await RepositoryFactory.createTasksRepository()).update(id, { created_at });
  return task;
}

describe('repositories over IndexedDB (browser mode)', () => {
  it('refuses SQL with the fixed messages and still serves the repositories', async () => {
    const adapter = await RepositoryFactory.getAdapter();
    await expect(adapter.select('SELECT 1')).rejects.toThrow('IndexedDB does not support SQL queries');
    await expect(adapter.execute('DELETE FROM tasks')).rejects.toThrow('IndexedDB does not support SQL execution');
    expect(await seedTask('t1')).toMatchObject({ status: 'running', favorite: false, pinned: false, cost: null });
  });

  it('lists pinned tasks first, then the newest', async () => {
    await seedTask('a', '2024-01-01T00:00:00.000Z');
    await seedTask('b', '2024-01-02T00:00:00.000Z');
    await seedTask('c', '2024-01-03T00:00:00.000Z');
    await data.updateTask('a', { pinned: true });
    expect((await data.listTasks()).map((t) => t.id)).toEqual(['a', 'c', 'b']);
  });

  it('replaces a session with the same id; updates of missing tasks or unknown fields change nothing', async () => {
    await data.createSession({ id: 's1', prompt: 'one' });
    await data.createSession({ id: 's1', prompt: 'two' });
    expect((await data.listSessions()).map((s) => s.prompt)).toEqual(['two']);
    expect(await data.updateTask('missing', { prompt: 'x' })).toBeNull();
    const task = await seedTask('t1');
    const hostile = { bogus: 1, id: 'other' } as unknown as Parameters<typeof data.updateTask>[1];
    expect(await data.updateTask('t1', hostile)).toEqual(task);
    expect(await data.getTask('other')).toBeNull();
    expect(await data.deleteTask('missing')).toBe(true);
  });

  it('keeps messages and files of a deleted task, and counts deleted messages', async () => {
    await seedTask('t1');
    const first = await data.createMessage({ task_id: 't1', type: 'user', content: 'hi', attachments: '' });
    const second = await data.createMessage({ task_id: 't1', type: 'text', content: 'hello' });
    expect(first).toMatchObject({ type: 'user', attachments: null });
    expect(second.id).toBeGreaterThan(first.id);
    const file = await data.createFile({ task_id: 't1', name: 'a.png', type: 'image', path: '/tmp/a.png' });
    expect(file).toMatchObject({ is_favorite: false });
    await data.deleteTask('t1');
    expect(await data.listFilesByTask('t1')).toHaveLength(1);
    expect(await data.deleteMessagesByTask('t1')).toBe(2);
    expect(await data.deleteMessagesByTask('t1')).toBe(0);
  });

  it('appends messages in order and gives a new message its id', async () => {
    await seedTask('t1');
    const first = await data.createMessage({ task_id: 't1', type: 'user', content: 'ask' });
    await data.createMessages(
      ['a', 'b', 'c'].map((content) => ({ message: { task_id: 't1', type: 'text', content }, createdAt: 'now' })),
    );
    const stored = await data.listMessagesByTask('t1');
    expect(stored.map((m) => m.content)).toEqual(['ask', 'a', 'b', 'c']);
    expect(first).toEqual(stored[0]);
  });

  it('creates, finds and deletes knowledge documents', async () => {
    const doc = await data.createKnowledgeDoc({
      filename: 'Paper.pdf',
      file_type: 'application/pdf',
      file_size: 10,
      content_type: 'pdf',
      content: 'Graphene',
    });
    const repo = await RepositoryFactory.createKnowledgeRepository();
    expect((await repo.search('GRAPH')).map((d) => d.id)).toEqual([doc.id]);
    expect(await repo.getByFilename('Paper.pdf')).toHaveLength(1);
    await data.deleteKnowledgeDoc(doc.id);
    expect(await data.listKnowledgeDocs()).toEqual([]);
  });

  it('lists documents and files stored in the same millisecond newest first, and gives back the one created', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      vi.setSystemTime(new Date('2026-01-01T00:00:00.000Z'));
      const doc = (filename: string) => ({ filename, file_type: 'text/plain', file_size: 1, content_type: 'text' });
      const first = await data.createKnowledgeDoc(doc('first.txt'));
      const second = await data.createKnowledgeDoc(doc('second.txt'));
      expect([first.filename, second.filename]).toEqual(['first.txt', 'second.txt']);
      expect((await data.listKnowledgeDocs()).map((d) => d.filename)).toEqual(['second.txt', 'first.txt']);

      const file = (name: string) => ({ task_id: 't1', name, type: 'document', path: `/w/${name}` });
      await data.createFile(file('a.md'));
      await data.createFile(file('b.md'));
      expect((await data.listFiles()).map((f) => f.name)).toEqual(['b.md', 'a.md']);
    } finally {
      vi.useRealTimers();
    }
  });
});
