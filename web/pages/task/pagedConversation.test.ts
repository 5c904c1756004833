// A stored conversation opened at its end a page of rows at a time: at every step the list shows the
// end of what reading every row shows, and all of it once the first row is read; in both storage modes.
import { PAGE_ROWS } from '../../agent/conversationPages';
import { buildConversationHistory } from '../../agent/conversationHistory';
import {
  HELD_PAGES,
  laterOf,
  withEarlierPage,
  withLaterPage,
  type HeldConversation,
} from '../../agent/conversationWindow';
import {
  readAllEarlierMessages,
  readEarlierMessages,
  readLaterMessages,
  readStoredConversation,
} from '../../agent/runRecords';
import { flagsOfStatus, pendingPlanOf, toDisplayMessages } from '../../agent/storedMessages';
import { RepositoryFactory } from '../../data/RepositoryFactory';
import * as data from '../../data/services';
import { storageModes } from '../../data/testing/storageModes';
import type { NewMessage } from '../../data/types';
import { groupMessages } from './messageGroups';

type Row = Omit<NewMessage, 'task_id'>;

const user = (content: string): Row => ({ type: 'user', content });
const text = (content: string): Row => ({ type: 'text', content });
const toolUse = (id: string, name = 'Read'): Row => ({
  type: 'tool_use',
  tool_name: name,
  tool_use_id: id,
  tool_input: '{"file_path":"a.md"}',
});
const result = (id: string): Row => ({ type: 'tool_result', tool_use_id: id, tool_output: `output of ${id}` });
const plan = (goal: string, status: string): Row => ({
  type: 'plan',
  content: JSON.stringify({ id: goal, goal, steps: [{ id: '1', description: 'step', status }] }),
});

/** `n` rows of ordinary work: a text, a tool use and its result, again and again. */
function work(n: number, tag: string): Row[] {
  const rows: Row[] = [];
  for (let i = 0; rows.length < n; i++) {
    rows.push(text(`${tag} note ${i}, a text long enough to stand on its own line in the list`));
    rows.push(toolUse(`${tag}-${i}`), result(`${tag}-${i}`));
  }
  return rows.slice(0, n);
}

/** `rows` placed so that `rows[at]` is the first row of the latest page, after a prompt and a page of work. */
const acrossTheEdge = (rows: Row[], at: number): Row[] => [
  user('the prompt'),
  ...work(PAGE_ROWS, 'early'),
  ...rows.slice(0, at),
  ...rows.slice(at),
  ...work(PAGE_ROWS - (rows.length - at), 'late'),
];

const toolRun = (n: number, tag: string) =>
  Array.from({ length: n }, (_, i) => [toolUse(`${tag}${i}`), result(`${tag}${i}`)]).flat();

const cases: { name: string; rows: Row[]; status?: string; paged: boolean }[] = [
  { name: 'an empty task', rows: [], paged: false },
  { name: 'exactly one page', rows: [user('the prompt'), ...work(PAGE_ROWS - 1, 'w')], paged: false },
  { name: 'one row more than a page', rows: [user('the prompt'), ...work(PAGE_ROWS, 'w')], paged: true },
  { name: 'several pages of ordinary work', rows: [user('the prompt'), ...work(5 * PAGE_ROWS + 7, 'w')], paged: true },
  {
    name: 'the edge between a tool use and its result',
    rows: acrossTheEdge([text('Reading'), toolUse('x'), result('x'), text('Read it all, and more.')], 2),
    paged: true,
  },
  {
    name: 'the edge inside a run of tool calls longer than a page',
    rows: acrossTheEdge([text('Many calls'), ...toolRun(PAGE_ROWS, 'r'), text('Done with them.')], 250),
    paged: true,
  },
  {
    name: 'the same text on both sides of the edge',
    rows: acrossTheEdge([text('Same'), toolUse('s'), result('s'), text('Same'), toolUse('t'), result('t')], 3),
    paged: true,
  },
  {
    name: 'tool uses left without results before the edge (results pair by order)',
    rows: acrossTheEdge(
      [text('Stopped'), toolUse('a'), toolUse('b'), user('go on'), text('Again'), toolUse('c'), result('c')],
      4,
    ),
    paged: true,
  },
  {
    // The page reaches back to where there are as many results as tool uses.
    name: 'more tool results than tool uses before the edge',
    rows: acrossTheEdge(
      [result('o1'), result('o2'), text('After them'), toolUse('d'), result('d'), text('And on.')],
      2,
    ),
    paged: true,
  },
  {
    name: 'a plan waiting for approval before the edge',
    rows: [user('the prompt'), plan('old', 'pending'), ...work(PAGE_ROWS + 20, 'w')],
    paged: true,
  },
  {
    name: 'an older plan before the edge and the last one after it, in a completed task',
    rows: [
      user('the prompt'),
      plan('old', 'pending'),
      ...work(PAGE_ROWS, 'w'),
      plan('new', 'pending'),
      { type: 'result', subtype: 'success' },
    ],
    status: 'completed',
    paged: true,
  },
  {
    name: 'results and errors around the edge, only the last result shown',
    rows: acrossTheEdge(
      [
        { type: 'result', subtype: 'error_max_turns' },
        { type: 'error', error_message: 'boom' },
        text('Retry'),
        { type: 'result', subtype: 'success' },
      ],
      1,
    ),
    paged: true,
  },
  {
    name: 'a task that begins with a plan that does not parse, then a text',
    rows: [{ type: 'plan', content: 'not a plan' }, text('No prompt stored'), ...work(PAGE_ROWS + 3, 'w')],
    paged: true,
  },
];

/** Stores the rows of task "t", with rows of another task stored between them. */
async function store(rows: Row[]) {
  await data.createTask({ id: 't', session_id: 's', task_index: 1, prompt: 'the prompt' });
  await data.createTask({ id: 'other', session_id: 's', task_index: 2, prompt: 'other' });
  const createdAt = '2026-01-01T00:00:00.000Z';
  const inputs = rows.flatMap((row, i) => {
    const own = { message: { ...row, task_id: 't' }, createdAt };
    return i % 7 === 3
      ? [own, { message: { type: 'text', content: `other ${i}`, task_id: 'other' }, createdAt }]
      : [own];
  });
  await data.createMessages(inputs);
}

describe.each(storageModes)('a conversation read in pages over $name', (mode) => {
  beforeEach(async () => {
    mode.setUp();
    await RepositoryFactory.reset();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => mode.tearDown());

  it.each(cases)('$name', async ({ rows, status, paged }) => {
    await store(rows);
    if (status) await data.updateTask('t', { status });
    const flags = flagsOfStatus(status);
    const whole = toDisplayMessages(await data.listMessagesByTask('t'), flags);
    const wholeItems = groupMessages(whole, false);

    const opened = await readStoredConversation('t', false);
    expect(opened.earlier !== null).toBe(paged);
    expect(pendingPlanOf([...opened.plansBefore, ...opened.messages], flags)).toEqual(pendingPlanOf(whole, flags));
    if (opened.earlier) {
      expect(opened.messages.length).toBeLessThan(whole.length);
      expect(opened.earlier.first).toEqual(whole[0]);
      // A follow-up sends the history of the whole conversation, its rows not read yet included.
      const all = [...(await readAllEarlierMessages('t', opened.earlier)), ...opened.messages];
      expect(buildConversationHistory('the prompt', all, 1000)).toEqual(
        buildConversationHistory('the prompt', whole, 1000),
      );
    }

    // Read up to the first row, then down to the last again; at every step the pages held are a
    // stretch of the whole conversation, shown as reading every row shows it, and never more than
    // `HELD_PAGES` of them.
    let held: HeldConversation = { messages: opened.messages, earlier: opened.earlier, marks: [], later: [] };
    const expectStretch = (step: string) => {
      const start = whole.length - held.messages.length - held.later.reduce((n, p) => n + p.count, 0);
      expect(held.messages, step).toEqual(whole.slice(start, start + held.messages.length));
      expect(held.marks.length, step).toBeLessThan(HELD_PAGES);
      if (held.earlier) expect(held.earlier.count, step).toBe(rows.length - (whole.length - start));
      const later = laterOf(held.later);
      const items = groupMessages(held.messages, false, held.earlier?.start, later);
      const upTo = groupMessages(whole.slice(0, start + held.messages.length), false, undefined, later);
      // The last item may lack tool results that a page below holds.
      const shownItems = held.later.length > 0 ? items.slice(0, -1) : items;
      const at = upTo.length - items.length;
      expect(shownItems, step).toEqual(upTo.slice(at, at + shownItems.length));
      return start;
    };
    let pages = 1;
    for (; ; pages++) {
      expectStretch(`after ${pages} page(s) up`);
      if (!held.earlier) break;
      const page = await readEarlierMessages('t', { ...held, earlier: held.earlier }, flags);
      held = withEarlierPage(held, page, false);
    }
    expect(expectStretch('at the top')).toBe(0);
    expect(held.later.length).toBe(Math.max(0, pages - HELD_PAGES));
    while (held.later.length > 0) {
      held = withLaterPage(held, await readLaterMessages('t', held.later, flags));
      expectStretch(`${held.later.length} page(s) below`);
    }
    expect(held.messages).toEqual(whole.slice(whole.length - held.messages.length));
    expect(groupMessages(held.messages, false, held.earlier?.start)).toEqual(
      wholeItems.slice(wholeItems.length - groupMessages(held.messages, false, held.earlier?.start).length),
    );
  });
});
