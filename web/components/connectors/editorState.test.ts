import { applyEditor, editorForEntry, emptyEditor, newRow, serverFields } from './editorState';
import type { ServerEntry } from './serverEntries';

describe('the server editor', () => {
  it('keeps empty arguments and drops rows whose key is blank, keys as typed', () => {
    const stdio = {
      ...emptyEditor(),
      serverName: 's',
      command: 'node',
      args: ['', 'x'],
      env: [newRow(' KEY ', 'v'), newRow('  ', 'lost'), newRow('', 'lost too')],
    };
    expect(serverFields(stdio)).toEqual({
      name: 's',
      type: 'stdio',
      command: 'node',
      args: ['', 'x'],
      env: { ' KEY ': 'v' },
    });
    const http = { ...stdio, transportType: 'http' as const, url: 'https://x/mcp', headers: [newRow('', 'v')] };
    expect(serverFields(http)).toEqual({ name: 's', type: 'http', url: 'https://x/mcp' });
  });

  it('adds an application entry, refuses a taken name, and edits in place keeping id and source', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const user: ServerEntry = { id: 'claude-taken', name: 'taken', type: 'stdio', source: 'claude', command: 'c' };
    const added = applyEditor([user], { ...emptyEditor(), serverName: 'fresh', command: 'run' });
    expect('list' in added && added.list[1]).toEqual({
      id: 'app-fresh',
      source: 'app',
      name: 'fresh',
      type: 'stdio',
      command: 'run',
      args: [],
    });
    expect(applyEditor([user], { ...emptyEditor(), serverName: 'taken' })).toEqual({ duplicate: true });

    const editor = editorForEntry(user);
    expect(editor.readOnly).toBe(true);
    const app: ServerEntry = { id: 'app-x', name: 'x', type: 'sse', source: 'app', url: 'u', headers: { A: '1' } };
    const edited = applyEditor([app], { ...editorForEntry(app), url: 'v' });
    expect('list' in edited && edited.list).toEqual([
      { id: 'app-x', source: 'app', name: 'x', type: 'sse', url: 'v', headers: { A: '1' } },
    ]);
  });
});
