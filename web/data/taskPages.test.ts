// The task list read a page at a time, in both storage modes: the pages, laid end to end, are the
// whole list in its order; counts and searches are the store's.
import { RepositoryFactory } from './RepositoryFactory';
import * as data from './services';
import { storageModes as modes } from './testing/storageModes';

// 23 tasks: t00 oldest … t22 newest, two of them pinned, and three stored within the same second.
const TITLES = ['Électrode review', 'ELECTRODE notes', 'graphene anode', 'Sodium cells'];
async function seed() {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  for (let i = 0; i < 23; i++) {
    const id = `t${String(i).padStart(2, '0')}`;
    await data.createTask({ id, session_id: 's', task_index: 1, prompt: `${TITLES[i % TITLES.length]} ${id}` });
    const second = i >= 10 && i <= 12 ? 10 : i; // t10, t11, t12 share one moment
    await data.updateTask(id, { created_at: `2024-01-01T00:00:${String(second).padStart(2, '0')}.000Z` });
  }
  await data.updateTask('t03', { pinned: true });
  await data.updateTask('t15', { pinned: true });
}

async function allPages(limit: number, query?: string) {
  const ids: string[] = [];
  const totals = new Set<number>();
  for (let offset = 0; ; offset += limit) {
    const page = await data.listTaskPage({ offset, limit, query });
    totals.add(page.total);
    ids.push(...page.tasks.map((t) => t.id));
    if (page.tasks.length < limit) return { ids, totals: [...totals] };
  }
}

describe.each(modes)('task list pages over $name', (mode) => {
  beforeEach(async () => {
    mode.setUp();
    await RepositoryFactory.reset();
    await seed();
  });
  afterEach(async () => {
    await RepositoryFactory.reset();
    mode.tearDown();
  });

  it('lays the pages end to end into the whole list: pinned first, newest first, ties as stored', async () => {
    const whole = (await data.listTasks()).map((t) => t.id);
    expect(whole.slice(0, 2)).toEqual(['t15', 't03']);
    expect(whole.slice(2, 5)).toEqual(['t22', 't21', 't20']);
    for (const limit of [1, 5, 11, 23, 50]) {
      const { ids, totals } = await allPages(limit);
      expect(ids, `pages of ${limit}`).toEqual(whole);
      expect(totals).toEqual([23]);
    }
    const page = await data.listTaskPage({ offset: 0, limit: 11 });
    expect(page.tasks[0]).toMatchObject({ id: 't15', pinned: true, favorite: false });
    expect(await data.listTaskPage({ offset: 23, limit: 10 })).toEqual({ tasks: [], total: 23 });
  });

  it('searches the titles as the library matches them, lower-cased, counting every match', async () => {
    const whole = (await data.listTasks()).map((t) => t.prompt);
    const cases = [
      { query: 'éLEC', want: whole.filter((p) => p.startsWith('Électrode')) },
      { query: 'electrode', want: whole.filter((p) => p.startsWith('ELECTRODE')) },
      { query: 'ANODE t0', want: whole.filter((p) => /^graphene anode t0/.test(p)) },
      { query: 'nothing like it', want: [] },
      { query: '   ', want: whole },
    ];
    for (const { query, want } of cases) {
      const { ids, totals } = await allPages(2, query);
      const titles = await Promise.all(ids.map(async (id) => (await data.getTask(id))?.prompt));
      expect(titles, query).toEqual(want);
      expect(totals, query).toEqual([want.length]);
    }
  });

  it('reads a page without counting: the rows known, and one more while a page is full', async () => {
    const cases = [
      { offset: 0, limit: 11, ids: ['t15', 't03', 't22'], total: 12 },
      { offset: 20, limit: 3, ids: ['t02', 't01', 't00'], total: 24 },
      { offset: 20, limit: 5, ids: ['t02', 't01', 't00'], total: 23 },
      { offset: 30, limit: 5, ids: [], total: 30 },
    ];
    for (const { offset, limit, ids, total } of cases) {
      const page = await data.listTaskPage({ offset, limit, counted: false });
      expect(
        page.tasks.slice(0, 3).map((t) => t.id),
        `${offset}+${limit}`,
      ).toEqual(ids);
      if (mode.name.startsWith('SQLite')) expect(page.total, `${offset}+${limit}`).toBe(total);
      else expect(page.total).toBe(23);
    }
  });

  it('reads a page again after a change: a deleted task leaves its place to the next', async () => {
    await data.deleteTask('t22');
    const page = await data.listTaskPage({ offset: 0, limit: 3 });
    expect(page).toMatchObject({ total: 22 });
    expect(page.tasks.map((t) => t.id)).toEqual(['t15', 't03', 't21']);
  });
});
