import type { McpConfigRecord } from '../../service/mcp';
import { entriesFromConfigs, visibleEntries, type ServerEntry } from './serverEntries';

const listing: McpConfigRecord[] = [
  {
    name: 'claude',
    path: '/home/u/.claude.json',
    exists: true,
    servers: {
      userTool: { command: 'uvx', args: ['tool'] },
      inUserConfig: { type: 'builtin', description: 'd', configurable: false },
    },
  },
  {
    name: 'app',
    path: '/home/u/.vorendale/mcp.json',
    exists: true,
    servers: {
      vorendale_zotero: { command: 'zotero-mcp' },
      remote: { url: 'https://example.com/mcp' },
      stream: { url: 'https://example.com/sse', type: 'sse', headers: { A: 'b' } },
      embedded: {
        type: 'builtin',
        description: 'from app',
        toolNames: ['x'],
        configured: false,
        configProvider: 'tavily',
      },
    },
  },
  {
    name: 'builtin',
    path: '',
    exists: true,
    servers: {
      sandbox: { type: 'builtin', description: 'hidden' },
      vorendale_pubmed: {
        type: 'builtin',
        description: 'PubMed',
        toolNames: ['pubmed_search'],
        availability: 'Available',
        configurable: true,
        configured: true,
        configProvider: 'pubmed',
      },
    },
  },
];

describe('entries from the listing', () => {
  it('lists every shown server with its source and type, and both paths', () => {
    const listed = entriesFromConfigs(listing);
    expect(listed.userConfigPath).toBe('/home/u/.claude.json');
    expect(listed.appConfigPath).toBe('/home/u/.vorendale/mcp.json');
    expect(listed.entries.map((e) => [e.id, e.source, e.type])).toEqual([
      ['claude-userTool', 'claude', 'stdio'],
      ['claude-inUserConfig', 'builtin', 'builtin'],
      ['app-remote', 'app', 'http'],
      ['app-stream', 'app', 'sse'],
      ['app-embedded', 'builtin', 'builtin'],
      ['builtin-vorendale_pubmed', 'builtin', 'builtin'],
    ]);
    expect(listed.entries.find((e) => e.name === 'vorendale_pubmed')).toMatchObject({
      toolNames: ['pubmed_search'],
      availability: 'Available',
      configurable: true,
      configured: true,
      configProvider: 'pubmed',
    });
    expect(listed.entries.find((e) => e.name === 'stream')?.headers).toEqual({ A: 'b' });
  });

  it('keeps the path of a configuration that does not exist but lists none of its servers', () => {
    const missing = listing.map((c) => (c.name === 'app' ? { ...c, exists: false } : c));
    const listed = entriesFromConfigs(missing);
    expect(listed.appConfigPath).toBe('/home/u/.vorendale/mcp.json');
    expect(listed.entries.some((e) => e.id.startsWith('app-'))).toBe(false);
  });
});

describe('the list shown', () => {
  const entry = (name: string, patch: Partial<ServerEntry>): ServerEntry => ({
    id: name,
    name,
    type: 'stdio',
    source: 'app',
    ...patch,
  });
  const entries = [
    entry('builtinOne', { type: 'builtin', source: 'builtin', description: 'search github' }),
    entry('noCommand', {}),
    entry('GitHub', { command: 'gh' }),
    entry('emptyUrl', { type: 'http', url: '' }),
    entry('web', { type: 'sse', url: 'https://x/sse' }),
  ];

  it.each([
    ['no search: endpoints first, order kept otherwise', '', ['GitHub', 'web', 'builtinOne', 'noCommand', 'emptyUrl']],
    ['capitals find lower case, names only', 'GITHUB', ['GitHub']],
    ['the search text is not trimmed', ' web', []],
    ['part of a name', 'e', ['web', 'builtinOne', 'emptyUrl']],
  ])('%s', (_, search, names) => {
    expect(visibleEntries(entries, search).map((e) => e.name)).toEqual(names);
  });
});
