// A task's messages read by id bounds, in both storage modes: only the task's own rows, in the order
// they were stored, cut by `before`, `from` and `limit` as asked.
import { RepositoryFactory } from './RepositoryFactory';
import * as data from './services';
import { storageModes as modes } from './testing/storageModes';
import type { MessagePageRequest } from './types';

describe.each(modes)('message pages over $name', (mode) => {
  let ids: number[] = [];
  beforeEach(async () => {
    mode.setUp();
    await RepositoryFactory.reset();
    ids = [];
    for (const id of ['a', 'b']) await data.createTask({ id, session_id: 's', task_index: 1, prompt: id });
    // Two tasks' rows interleaved, so a bound falls between rows of the other task too.
    for (let i = 0; i < 10; i++) {
      ids.push((await data.createMessage({ task_id: 'a', type: 'text', content: `a${i}` })).id);
      await data.createMessage({ task_id: 'b', type: 'text', content: `b${i}` });
    }
  });
  afterEach(async () => {
    await RepositoryFactory.reset();
    mode.tearDown();
  });

  const cases: { name: string; request: (ids: number[]) => MessagePageRequest; contents: number[] }[] = [
    { name: 'everything', request: () => ({}), contents: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9] },
    { name: 'the latest three', request: () => ({ limit: 3 }), contents: [7, 8, 9] },
    { name: 'before a row', request: (i) => ({ before: i[4], limit: 3 }), contents: [1, 2, 3] },
    { name: 'from a row on', request: (i) => ({ from: i[7] }), contents: [7, 8, 9] },
    { name: 'between two rows', request: (i) => ({ from: i[2], before: i[6] }), contents: [2, 3, 4, 5] },
    { name: 'between, the latest two', request: (i) => ({ from: i[2], before: i[6], limit: 2 }), contents: [4, 5] },
    { name: 'from past the end', request: (i) => ({ from: i[9] + 10 }), contents: [] },
  ];

  it.each(cases)('$name', async ({ request, contents }) => {
    const page = await data.listMessagePage('a', request(ids));
    expect(page.map((m) => m.content)).toEqual(contents.map((i) => `a${i}`));
  });
});
