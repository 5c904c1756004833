import type { ServerEntry } from './serverEntries';
import { mergeImported, parseImport } from './serverImport';

const servers = {
  local: { command: 'npx', args: ['-y', 'pkg'], env: { K: 'v' } },
  remote: { url: 'https://example.com/mcp' },
  stream: { type: 'sse', url: 'https://example.com/sse', headers: { H: 'x' } },
};

describe('JSON import', () => {
  beforeEach(() => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });

  it('reads an object holding mcpServers and the bare servers object the same way', () => {
    const wrapped = parseImport(JSON.stringify({ mcpServers: servers }));
    expect(wrapped).toEqual(parseImport(JSON.stringify(servers)));
    expect('entries' in wrapped && wrapped.entries.map((e) => [e.id, e.type, e.source])).toEqual([
      ['app-local', 'stdio', 'app'],
      ['app-remote', 'http', 'app'],
      ['app-stream', 'sse', 'app'],
    ]);
  });

  it.each([
    ['text that does not parse', '{ "mcpServers": ', 'parse'],
    ['a list', '[1, 2]', 'format'],
    ['mcpServers that is not an object', '{"mcpServers": "x"}', 'format'],
  ])('fails on %s', (_, text, error) => {
    expect(parseImport(text)).toEqual({ error });
  });

  it('skips server values that are not objects and imports the rest', () => {
    const result = parseImport(JSON.stringify({ mcpServers: { bad: 'npx', worse: null, good: { command: 'x' } } }));
    expect('entries' in result && result.entries.map((e) => e.name)).toEqual(['good']);
  });

  it('replaces the application server of the same name and leaves the user one beside it', () => {
    const list: ServerEntry[] = [
      { id: 'claude-remote', name: 'remote', type: 'stdio', source: 'claude', command: 'old' },
      { id: 'app-remote', name: 'remote', type: 'stdio', source: 'app', command: 'old' },
      { id: 'app-keep', name: 'keep', type: 'stdio', source: 'app', command: 'k' },
    ];
    const result = parseImport(JSON.stringify({ remote: servers.remote, added: servers.local }));
    if (!('entries' in result)) throw new Error('import failed');
    const merged = mergeImported(list, result.entries);
    expect(merged.map((e) => [e.id, e.source, e.url ?? e.command])).toEqual([
      ['claude-remote', 'claude', 'old'],
      ['app-remote', 'app', 'https://example.com/mcp'],
      ['app-keep', 'app', 'k'],
      ['app-added', 'app', 'npx'],
    ]);
  });
});
