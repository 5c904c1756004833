import { createSqliteHarness, type SqliteHarness } from './testing/sqliteHarness';
import { RepositoryFactory } from './RepositoryFactory';
import { setDatabaseOpener } from './sqlDatabase';
import * as data from './services';

const SQL_TIME = /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/;
const ISO_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

let harness: SqliteHarness;

beforeEach(async () => {
  window.__VORENDALE_IPC__ = { invoke: () => Promise.reject(new Error('no shell in tests')) };
  harness = createSqliteHarness();
  setDatabaseOpener(harness.open);
  await RepositoryFactory.reset();
});
afterEach(async () => {
  await RepositoryFactory.reset();
  setDatabaseOpener(null);
  delete window.__VORENDALE_IPC__;
});

async function seedTask(id: string, prompt = `task ${id}`) {
  await data.createSession({ id: `s-${id}`, prompt });
  return data.createTask({ id, session_id: `s-${id}`, task_index: 1, prompt });
}

describe('repositories over SQLite (desktop mode)', () => {
  it('completes the migrated schema once: pinned, the knowledge table and its index', async () => {
    const log = vi.spyOn(console, 'log');
    await RepositoryFactory.getAdapter();
    const columns = harness.rows<{ name: string }>("SELECT name FROM pragma_table_info('tasks')");
    expect(columns.map((c) => c.name)).toContain('pinned');
    const names = harness.rows(
      "SELECT name FROM sqlite_master WHERE name IN ('knowledge_docs', 'idx_knowledge_docs_filename')",
    );
    expect(names).toHaveLength(2);
    expect(log).toHaveBeenCalledWith('[SQLite] Added pinned column to tasks table');
    log.mockClear();
    await RepositoryFactory.reset();
    await RepositoryFactory.getAdapter();
    expect(log).not.toHaveBeenCalledWith('[SQLite] Added pinned column to tasks table');
  });

  it('creates sessions with ISO times and tasks with the database defaults', async () => {
    const session = await data.createSession({ id: 's1', prompt: 'Survey' });
    expect(session).toMatchObject({ id: 's1', task_count: 0 });
    expect(session.created_at).toMatch(ISO_TIME);
    const task = await data.createTask({ id: 't1', session_id: 's1', task_index: 3, prompt: 'Survey' });
    expect(task).toMatchObject({
      id: 't1',
      status: 'running',
      task_index: 3,
      favorite: false,
      pinned: false,
      session_id: 's1',
    });
    expect(task.created_at).toMatch(SQL_TIME);
  });

  it('reports a session id that exists after both inserts fail', async () => {
    await data.createSession({ id: 's1', prompt: 'a' });
    await expect(data.createSession({ id: 's1', prompt: 'b' })).rejects.toThrow(/UNIQUE/);
  });

  it('reports a failed task insert instead of storing the task without its session', async () => {
    await seedTask('t1');
    await expect(data.createTask({ id: 't1', session_id: 'other', task_index: 1, prompt: 'again' })).rejects.toThrow(
      /UNIQUE/,
    );
    expect(harness.statements.filter((s) => s.startsWith('INSERT INTO tasks'))).toEqual([
      'INSERT INTO tasks (id, session_id, task_index, prompt) VALUES ($1, $2, $3, $4)',
      'INSERT INTO tasks (id, session_id, task_index, prompt) VALUES ($1, $2, $3, $4)',
    ]);
  });

  it('stores pin and favourite as 1 and 0, lists pinned first and moves updated_at to the SQL form', async () => {
    await seedTask('old');
    harness.rows("UPDATE tasks SET created_at = '2020-01-01 00:00:00' WHERE id = 'old'");
    await seedTask('new');
    expect((await data.listTasks()).map((t) => t.id)).toEqual(['new', 'old']);
    const updated = await data.updateTask('old', { pinned: true, favorite: true });
    expect(updated).toMatchObject({ pinned: true, favorite: true });
    expect(updated?.updated_at).toMatch(SQL_TIME);
    expect(harness.rows("SELECT pinned, favorite FROM tasks WHERE id = 'old'")).toEqual([{ pinned: 1, favorite: 1 }]);
    expect((await data.listTasks()).map((t) => t.id)).toEqual(['old', 'new']);
  });

  it('writes only known columns and runs no statement when nothing is left to change', async () => {
    await seedTask('t1', 'Title');
    const before = harness.statements.length;
    const hostile = { "prompt = 'x' WHERE 1=1; --": 'y', id: 'other' } as unknown as Parameters<
      typeof data.updateTask
    >[1];
    const same = await data.updateTask('t1', hostile);
    expect(same).toMatchObject({ id: 't1', prompt: 'Title' });
    expect(harness.statements.slice(before).some((s) => s.startsWith('UPDATE'))).toBe(false);
    expect(await data.updateTask('missing', { prompt: 'x' })).toBeNull();
  });

  it.each([
    ['result', 'success', { status: 'completed', cost: 0.5, duration: 12 }],
    ['result', 'error_max_turns', { status: 'running', cost: 0.5, duration: 12 }],
    ['result', 'error_during_execution', { status: 'error', cost: 0.5, duration: 12 }],
    ['error', undefined, { status: 'error', cost: null, duration: null }],
    ['text', undefined, { status: 'running', cost: null, duration: null }],
  ])('records the outcome of a %s event with subtype %s', async (type, subtype, want) => {
    await seedTask('t1');
    await data.recordTaskOutcome('t1', type, 0.5, 12, subtype);
    expect(await data.getTask('t1')).toMatchObject(want);
  });

  it('stores empty message fields as null and deletes a task with its messages and files', async () => {
    await seedTask('t1');
    const message = await data.createMessage({ task_id: 't1', type: 'text', content: '', tool_name: 'Read' });
    expect(message).toMatchObject({ task_id: 't1', type: 'text', content: null, tool_name: 'Read', attachments: null });
    expect(message.created_at).toMatch(ISO_TIME);
    await data.createFile({ task_id: 't1', name: 'a.pdf', type: 'document', path: '/tmp/a.pdf' });
    await data.deleteTask('t1');
    expect(await data.listMessagesByTask('t1')).toEqual([]);
    expect(await data.listFilesByTask('t1')).toEqual([]);
  });

  it('reads files back with is_favorite as a boolean and toggles it', async () => {
    await seedTask('t1');
    const file = await data.createFile({
      task_id: 't1',
      name: 'a.pdf',
      type: 'document',
      path: '/tmp/a.pdf',
      preview: '',
    });
    expect(file).toMatchObject({ is_favorite: false, preview: null });
    const repo = await RepositoryFactory.createFilesRepository();
    expect((await repo.toggleFavorite(file.id))?.is_favorite).toBe(true);
    expect((await repo.getFavorites()).map((f) => f.id)).toEqual([file.id]);
    expect((await repo.toggleFavorite(file.id))?.is_favorite).toBe(false);
    expect(await repo.toggleFavorite(999)).toBeNull();
  });

  it('appends messages in order in one transaction: all of them, or none', async () => {
    await seedTask('t1');
    // More rows than one statement binds: the batch spans several statements.
    const rows = Array.from({ length: 800 }, (_, i) => ({
      message: { task_id: 't1', type: 'text', content: `row ${i}` },
      createdAt: `2026-01-01T00:00:00.${String(i % 1000).padStart(3, '0')}Z`,
    }));
    await data.createMessages(rows);
    const stored = await data.listMessagesByTask('t1');
    expect(stored.map((m) => m.content)).toEqual(rows.map((r) => r.message.content));
    expect(stored[799].created_at).toBe(rows[799].createdAt);

    const broken = [
      ...rows.slice(0, 700),
      { message: { task_id: 't1', type: null as unknown as string }, createdAt: 'x' },
    ];
    await expect(data.createMessages(broken)).rejects.toThrow(/NOT NULL/);
    expect(await data.listMessagesByTask('t1')).toHaveLength(800);
  });

  it('counts and deletes a task’s messages', async () => {
    await seedTask('t1');
    await data.createMessage({ task_id: 't1', type: 'user', content: 'a' });
    await data.createMessage({ task_id: 't1', type: 'text', content: 'b' });
    expect(await data.deleteMessagesByTask('t1')).toBe(2);
    expect(await data.listMessagesByTask('t1')).toEqual([]);
  });

  it('creates, searches and deletes knowledge documents', async () => {
    const doc = await data.createKnowledgeDoc({
      filename: 'Notes.md',
      file_type: 'text/markdown',
      file_size: 5,
      content_type: 'text',
      content: 'Hello world',
    });
    expect(doc).toMatchObject({ id: 1, file_path: '', file_data: null });
    const repo = await RepositoryFactory.createKnowledgeRepository();
    expect(await repo.search('world')).toHaveLength(1);
    expect(await repo.search('100%')).toHaveLength(0);
    await data.deleteKnowledgeDoc(doc.id);
    expect(await data.listKnowledgeDocs()).toEqual([]);
  });
});
