import type { McpConfigRecord } from '../../service/mcp';
import type { InstalledSkill } from '../../shell/skills';
import {
  joinSlashItems,
  matchSlashItems,
  mcpItems,
  rewriteSlashReferences,
  skillItems,
  slashQuery,
  withoutSlashQuery,
  withSlashItem,
  type SlashCommandItem,
} from './slashCommands';

const skill = (code: string, extra: Partial<InstalledSkill> = {}): InstalledSkill => ({
  id: code,
  code,
  name: code,
  description: '',
  status: 'active',
  tags: [],
  ...extra,
});

describe('slash command items', () => {
  it('lists installed skills except missing ones', () => {
    const items = skillItems([
      skill('paper-digest', { name: 'Paper Digest', description: 'Summarise Papers', tags: ['Reading'] }),
      skill('untitled', { name: 'Untitled' }),
      skill('gone', { status: 'missing' }),
    ]);
    expect(items).toEqual([
      {
        id: 'skill:paper-digest',
        name: 'paper-digest',
        type: 'skill',
        description: 'Summarise Papers',
        keywords: ['paper-digest', 'paper digest', 'summarise papers', 'reading'],
      },
      {
        id: 'skill:untitled',
        name: 'untitled',
        type: 'skill',
        description: 'Untitled',
        keywords: ['untitled', 'untitled'],
      },
    ]);
  });

  it("lists the servers of existing configurations without the sandbox and the app's own Zotero entry", () => {
    const configs: McpConfigRecord[] = [
      { name: 'claude', path: '', exists: false, servers: { ghost: {} } },
      { name: 'app', path: '', exists: true, servers: { vorendale_zotero: {}, lab: { toolNames: ['Query', 'plot'] } } },
      {
        name: 'builtin',
        path: '',
        exists: true,
        servers: { sandbox: {}, vorendale_zotero: { description: 'Zotero' } },
      },
    ];
    expect(mcpItems(configs)).toEqual([
      {
        id: 'mcp:lab',
        name: 'lab',
        type: 'mcp',
        description: 'tools: Query, plot',
        keywords: ['lab', 'tools: query, plot', 'query', 'plot'],
      },
      {
        id: 'mcp:vorendale_zotero',
        name: 'vorendale_zotero',
        type: 'mcp',
        description: 'Zotero',
        keywords: ['vorendale_zotero', 'zotero'],
      },
    ]);
  });

  it('joins both lists sorted by name, each item once', () => {
    const item = (name: string, type: 'skill' | 'mcp' = 'mcp'): SlashCommandItem => ({
      id: `${type}:${name}`,
      name,
      type,
      description: '',
      keywords: [],
    });
    expect(
      joinSlashItems([item('zeta', 'skill')], [item('alpha'), item('mu'), item('alpha')]).map((i) => i.id),
    ).toEqual(['mcp:alpha', 'mcp:mu', 'skill:zeta']);
  });
});

describe('slash query', () => {
  it.each([
    ['/', ''],
    ['/pub', 'pub'],
    ['find /Pub', 'Pub'],
    ['line one\n/x', 'x'],
    ['a/b', null],
    ['/pub med', null],
    ['/a/b', null],
    ['path/', null],
    ['plain', null],
    ['', null],
  ])('%j opens the list with %j', (text, query) => {
    expect(slashQuery(text)).toBe(query);
  });

  it('removes or completes the typed slash and query', () => {
    const item: SlashCommandItem = {
      id: 'mcp:vorendale_pubmed',
      name: 'vorendale_pubmed',
      type: 'mcp',
      description: '',
      keywords: [],
    };
    expect(withoutSlashQuery('find /pub')).toBe('find ');
    expect(withoutSlashQuery('no slash')).toBe('no slash');
    expect(withSlashItem('find /pub', item)).toBe('find /vorendale_pubmed ');
    expect(withSlashItem('/', item)).toBe('/vorendale_pubmed ');
  });
});

describe('matching', () => {
  const items = Array.from({ length: 15 }, (_, i): SlashCommandItem => ({
    id: `mcp:s${i}`,
    name: `s${i}`,
    type: 'mcp',
    description: '',
    keywords: i === 3 ? ['pubmed search'] : [],
  }));

  it.each([
    ['', 12, 's0'],
    ['S1', 6, 's1'],
    ['PubMed', 1, 's3'],
    ['nothing', 0, undefined],
  ])('query %j gives %i items starting with %s', (query, count, first) => {
    const found = matchSlashItems(items, query);
    expect(found).toHaveLength(count);
    expect(found[0]?.name).toBe(first);
  });
});

describe('slash references on send', () => {
  const items: SlashCommandItem[] = [
    { id: 'skill:paper-digest', name: 'paper-digest', type: 'skill', description: '', keywords: [] },
    { id: 'mcp:vorendale_pubmed', name: 'vorendale_pubmed', type: 'mcp', description: '', keywords: [] },
  ];

  it.each([
    ['  plain text  ', 'plain text'],
    ['/paper-digest', '请优先使用 Skill `paper-digest` 处理以下请求。'],
    ['/paper-digest   sum up\n\nthis  paper', '请优先使用 Skill `paper-digest` 处理以下请求。\n\nsum up this paper'],
    [
      'find /vorendale_pubmed trials /paper-digest then /paper-digest',
      '请优先使用 MCP 工具 `vorendale_pubmed` 处理以下请求。\n请优先使用 Skill `paper-digest` 处理以下请求。\n\nfind trials then',
    ],
    [' /unknown stays  as typed ', '/unknown stays  as typed'],
    ['a/paper-digest and /paper-digests', 'a/paper-digest and /paper-digests'],
    ['/unknown /paper-digest x', '请优先使用 Skill `paper-digest` 处理以下请求。\n\n/unknown x'],
  ])('%j is sent as %j', (text, sent) => {
    expect(rewriteSlashReferences(text, items)).toBe(sent);
  });
});
