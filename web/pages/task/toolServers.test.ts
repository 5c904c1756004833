import type { AgentMessage } from '../../agent/events';
import { toolServerCalls, toolServerName, truncatedOutput } from './toolServers';

describe('tool-server calls', () => {
  it.each([
    ['mcp__zotero__search_items', 'search_items'],
    ['mcp__zotero', 'zotero'],
    ['mcp__zotero__', 'zotero'],
  ])('%s is named %s', (name, shown) => expect(toolServerName(name)).toBe(shown));

  it('lists only tool-server uses, each with the result that names its id', () => {
    const messages: AgentMessage[] = [
      { type: 'tool_use', id: 'a', name: 'mcp__zotero__search', input: { q: 'graphene' } },
      { type: 'tool_use', id: 'b', name: 'Bash', input: { command: 'ls' } },
      { type: 'tool_use', id: 'c', name: 'mcp__arxiv__fetch' },
      { type: 'tool_use', id: 'd', name: 'mcp__arxiv__list' },
      { type: 'tool_result', toolUseId: 'c', output: 'boom', isError: true },
      { type: 'tool_result', toolUseId: 'b', output: 'files' },
      { type: 'tool_result', toolUseId: 'a', output: '3 items' },
    ];
    expect(toolServerCalls(messages)).toEqual([
      { id: 'a', name: 'search', input: { q: 'graphene' }, output: '3 items', isError: false },
      { id: 'c', name: 'fetch', input: undefined, output: 'boom', isError: true },
      { id: 'd', name: 'list', input: undefined, output: undefined, isError: false },
    ]);
  });

  it('cuts an output above 5000 characters and marks the cut', () => {
    expect(truncatedOutput('x'.repeat(5000))).toBe('x'.repeat(5000));
    expect(truncatedOutput('x'.repeat(5001))).toBe(`${'x'.repeat(5000)}\n\n... (truncated)`);
  });
});
