// The right pane's view of a long conversation held a few pages at a time: the pages above are read
// in the background, and the pages let go below keep what they held.
import { act, renderHook } from '@testing-library/react';
import type { ConversationPage, EarlierRows } from '../../agent/conversationPages';
import type { AgentMessage } from '../../agent/events';
import { writtenFiles } from './artifacts';
import { toolServerCalls } from './toolServers';
import { usePaneMessages, type PaneSource } from './usePaneMessages';

const rowsBefore = (before: number): EarlierRows => ({
  before,
  count: before,
  toolUses: 0,
  toolResults: 0,
  start: { toolOffset: 0 },
  first: null,
});
const write = (path: string): AgentMessage => ({
  type: 'tool_use',
  id: path,
  name: 'Write',
  input: { file_path: path },
});
const text = (content: string): AgentMessage => ({ type: 'text', content });

// Three pages beginning at rows 0, 10 and 20, each writing one file.
const pages: Record<number, ConversationPage> = {
  20: { messages: [text('b'), write('b.md')], earlier: rowsBefore(10), plansBefore: [] },
  10: { messages: [text('a'), write('a.md')], earlier: null, plansBefore: [] },
};
const last = [text('c'), write('c.md')];

const readPageBefore = (_task: string, earlier: EarlierRows) => Promise.resolve(pages[earlier.before]);

function source(held: Partial<PaneSource>): PaneSource {
  return {
    taskId: 't',
    isRunning: false,
    messages: last,
    earlier: rowsBefore(20),
    marks: [],
    later: [],
    readPageBefore,
    ...held,
  };
}

const files = (messages: AgentMessage[]) => writtenFiles(messages, '/w').map((f) => f.name);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it('reads the pages above in the background, and keeps the pages let go below', async () => {
  const { result, rerender } = renderHook(({ held }) => usePaneMessages(held, true), {
    initialProps: { held: source({}) },
  });
  expect(files(result.current)).toEqual(['c.md']);
  await act(() => vi.runAllTimersAsync());
  expect(files(result.current)).toEqual(['a.md', 'b.md', 'c.md']);

  // The view at the top: the first two pages held, the last one let go.
  const top = source({
    messages: [...pages[10].messages, ...pages[20].messages],
    earlier: null,
    marks: [{ at: 2, earlier: rowsBefore(10) }],
    later: [{ earlier: rowsBefore(20), count: 2, plan: false, result: false }],
  });
  rerender({ held: top });
  await act(() => vi.runAllTimersAsync());
  expect(files(result.current)).toEqual(['a.md', 'b.md', 'c.md']);
});

it('lists each page once when the latest page begins elsewhere after it was read afresh', async () => {
  const { result, rerender } = renderHook(({ held }) => usePaneMessages(held, true), {
    initialProps: { held: source({}) },
  });
  await act(() => vi.runAllTimersAsync());
  // A run added rows, and the latest page, read afresh, now begins at row 25.
  pages[25] = { messages: [...last, write('d.md')], earlier: rowsBefore(20), plansBefore: [] };
  pages[20] = { messages: pages[20].messages, earlier: rowsBefore(10), plansBefore: [] };
  rerender({ held: source({ messages: [write('e.md')], earlier: rowsBefore(25) }) });
  await act(() => vi.runAllTimersAsync());
  expect(files(result.current)).toEqual(['a.md', 'b.md', 'c.md', 'd.md', 'e.md']);
});

it('keeps the output of a tool-server call answered in the page after it', async () => {
  const call: AgentMessage = { type: 'tool_use', id: 'z', name: 'mcp__zotero__search', input: { q: 'x' } };
  const answer: AgentMessage = { type: 'tool_result', toolUseId: 'z', output: '3 items' };
  const above: Record<number, ConversationPage> = {
    20: { messages: [answer, text('b')], earlier: rowsBefore(10), plansBefore: [] },
    10: { messages: [text('a'), call], earlier: null, plansBefore: [] },
  };
  const read = (_task: string, earlier: EarlierRows) => Promise.resolve(above[earlier.before]);
  const { result } = renderHook(() => usePaneMessages(source({ readPageBefore: read }), true));
  await act(() => vi.runAllTimersAsync());
  expect(toolServerCalls(result.current).map((c) => c.output)).toEqual(['3 items']);
});
