import { appConfigServers, createConfigWriter, serverObject } from './configWriter';
import type { ServerEntry } from './serverEntries';
import { fakeMcpApi, heldReply } from './testing/fakeMcpApi';

const app = (name: string, patch: Partial<ServerEntry>): ServerEntry => ({
  id: `app-${name}`,
  name,
  type: 'stdio',
  source: 'app',
  ...patch,
});

describe('the written server forms', () => {
  it.each([
    ['http without type', { type: 'http', url: 'https://x/mcp', headers: {} }, { url: 'https://x/mcp' }],
    [
      'sse with type, then headers',
      { type: 'sse', url: 'u', headers: { A: '1' } },
      { url: 'u', type: 'sse', headers: { A: '1' } },
    ],
    ['an address server without url', { type: 'http' }, { url: '' }],
    ['command with empty lists left out', { command: 'c', args: [], env: {} }, { command: 'c' }],
    [
      'an empty argument kept',
      { command: 'c', args: [''], env: { K: 'v' } },
      { command: 'c', args: [''], env: { K: 'v' } },
    ],
    ['another type in the command form', { type: 'ws', url: 'u' }, { command: '' }],
  ])('%s', (_, patch, written) => {
    const object = serverObject(app('s', patch));
    expect(object).toEqual(written);
    expect(Object.keys(object)).toEqual(Object.keys(written));
  });

  it('carries vorendale_zotero over first, drops everything else stored, writes only application servers in list order', () => {
    const stored = { vorendale_zotero: { command: 'zotero-mcp', env: { Z: '1' } }, gone: { command: 'g' } };
    const entries = [
      app('b', { command: 'b' }),
      { ...app('u', { command: 'u' }), id: 'claude-u', source: 'claude' },
      { ...app('t', {}), id: 'builtin-t', type: 'builtin', source: 'builtin' },
      app('a', { type: 'http', url: 'a' }),
    ];
    const servers = appConfigServers(stored, entries);
    expect(Object.keys(servers)).toEqual(['vorendale_zotero', 'b', 'a']);
    expect(servers.vorendale_zotero).toEqual(stored.vorendale_zotero);
    expect(appConfigServers(stored, [app('vorendale_zotero', { command: 'mine' })])).toEqual({
      vorendale_zotero: { command: 'mine' },
    });
    expect(appConfigServers(undefined, [])).toEqual({});
  });
});

describe('the write queue', () => {
  beforeEach(() => vi.spyOn(console, 'log').mockImplementation(() => {}));

  it('stores both of two quick changes although the first GET answers last', async () => {
    const firstGet = heldReply<unknown>();
    let gets = 0;
    let stored: Record<string, unknown> = { vorendale_zotero: { command: 'z' } };
    const api = fakeMcpApi({
      'GET /mcp/config': () => (++gets === 1 ? firstGet.promise : { success: true, data: { mcpServers: stored } }),
      'POST /mcp/config': (body) => {
        stored = (body as { mcpServers: Record<string, unknown> }).mcpServers;
        return { success: true };
      },
    });
    let list: ServerEntry[] = [];
    const writer = createConfigWriter(() => list, vi.fn());
    list = [app('one', { command: '1' })];
    const first = writer.write();
    list = [...list, app('two', { command: '2' })];
    const second = writer.write();
    firstGet.release({ success: true, data: { mcpServers: stored } });
    await Promise.all([first, second]);
    expect(Object.keys(stored)).toEqual(['vorendale_zotero', 'one', 'two']);
    expect(api.posts('/mcp/config')).toHaveLength(2);
  });

  it.each([
    ['success false', () => ({ success: false, error: 'disk on fire' })],
    ['an unreadable reply', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('does not post when the GET answers %s, and reports the failure', async (_, answer) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const api = fakeMcpApi({ 'GET /mcp/config': answer, 'POST /mcp/config': () => ({ success: true }) });
    const onFailure = vi.fn();
    await createConfigWriter(() => [app('a', { command: 'a' })], onFailure).write();
    expect(api.posts('/mcp/config')).toEqual([]);
    expect(onFailure).toHaveBeenCalledTimes(1);
  });
});
