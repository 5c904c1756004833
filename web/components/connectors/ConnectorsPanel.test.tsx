import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { McpConfigRecord } from '../../service/mcp';
import { defaultSettings } from '../../settings/defaults';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { ConnectorsPanel } from './ConnectorsPanel';
import { fakeMcpApi, heldReply } from './testing/fakeMcpApi';

const connector = (name: string, provider: string, configured: boolean) => ({
  [name]: { type: 'builtin', description: name, configurable: true, configured, configProvider: provider },
});

const configs: McpConfigRecord[] = [
  { name: 'claude', path: '/h/.claude.json', exists: true, servers: { mine: { command: 'mine' } } },
  { name: 'app', path: '/h/.vorendale/mcp.json', exists: true, servers: { keep: { command: 'keep' } } },
  {
    name: 'builtin',
    path: '',
    exists: true,
    servers: { ...connector('vorendale_tavily', 'tavily', false), ...connector('vorendale_zotero', 'zotero', false) },
  },
];
const listing = () => ({ success: true, configs });

function renderPanel() {
  renderWithProviders(<ConnectorsPanel settings={defaultSettings()} onSettingsChange={vi.fn()} />);
}

const card = async (name: string) => within(await screen.findByRole('article', { name }));

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('ConnectorsPanel', () => {
  it('shows a failed write, posts nothing when the stored configuration cannot be read, and reloads the list', async () => {
    const api = fakeMcpApi({
      'GET /mcp/all-configs': listing,
      'GET /mcp/config': () => ({ success: false, error: 'unreadable' }),
      'POST /mcp/config': () => ({ success: true }),
    });
    renderPanel();
    fireEvent.click((await card('keep')).getByRole('button', { name: 'More actions' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete Server' }));
    expect(await screen.findByText('Failed to save MCP config')).toBeInTheDocument();
    await waitFor(() => expect(api.calls.filter((c) => c.route === 'GET /mcp/all-configs')).toHaveLength(2));
    expect(await screen.findByRole('article', { name: 'keep' })).toBeInTheDocument();
    expect(api.posts('/mcp/config')).toEqual([]);
  });

  it('opens a server of the user configuration read-only, without Save', async () => {
    fakeMcpApi({ 'GET /mcp/all-configs': listing });
    renderPanel();
    fireEvent.click((await card('mine')).getByRole('button', { name: '配置' }));
    const editor = within(screen.getByRole('dialog', { name: 'MCP configuration' }));
    expect(editor.getByPlaceholderText('e.g., My Custom Server')).toBeDisabled();
    expect(editor.queryByRole('button', { name: 'Save' })).toBeNull();
    expect((await card('mine')).queryByRole('button', { name: 'More actions' })).toBeNull();
  });

  it('ignores an API-key load that finishes after its dialog closed, and never logs the key', async () => {
    const firstLoad = heldReply<unknown>();
    const secondLoad = heldReply<unknown>();
    const loads = [firstLoad.promise, secondLoad.promise];
    const api = fakeMcpApi({
      'GET /mcp/all-configs': listing,
      'GET /mcp/builtin-config/tavily': () => loads.shift(),
      'POST /mcp/builtin-config/tavily': () => ({ success: true }),
    });
    renderPanel();
    const configure = (await card('vorendale_tavily')).getByRole('button', { name: '配置' });
    fireEvent.click(configure);
    fireEvent.click(
      within(screen.getByRole('dialog', { name: 'Tavily config' })).getByRole('button', { name: 'Cancel' }),
    );
    fireEvent.click(configure);
    firstLoad.release({ success: true, data: { apiKey: 'tvly-stale' } });
    const dialog = within(await screen.findByRole('dialog', { name: 'Tavily config' }));
    const field = dialog.getByPlaceholderText('tvly-...');
    await new Promise((r) => setTimeout(r, 20));
    expect(field).toHaveValue('');
    expect(field).toHaveAttribute('type', 'password');
    secondLoad.release({ success: true, data: { apiKey: '' } });
    await waitFor(() => expect(field).toBeEnabled());
    fireEvent.change(field, { target: { value: 'tvly-secret-123' } });
    fireEvent.click(dialog.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Tavily config' })).toBeNull());
    expect(api.posts('/mcp/builtin-config/tavily')).toEqual([{ apiKey: 'tvly-secret-123' }]);
    const logged = [console.log, console.error, console.warn].flatMap((f) => vi.mocked(f).mock.calls.flat());
    expect(JSON.stringify(logged.map(String))).not.toContain('tvly-secret');
  });

  it('asks for both the API key and the library ID in Zotero web mode before sending anything', async () => {
    const api = fakeMcpApi({
      'GET /mcp/all-configs': listing,
      'GET /mcp/builtin-config/zotero': () => ({ success: true, data: { local: true, installed: false } }),
      'POST /mcp/builtin-config/zotero': () => ({ success: true }),
    });
    renderPanel();
    fireEvent.click((await card('vorendale_zotero')).getByRole('button', { name: '配置' }));
    const dialog = within(screen.getByRole('dialog', { name: 'Zotero config' }));
    const webMode = dialog.getByRole('radio', { name: 'Web API mode' });
    await waitFor(() => expect(webMode).toBeEnabled());
    fireEvent.click(webMode);
    fireEvent.change(dialog.getByPlaceholderText('zotero-api-key'), { target: { value: 'key' } });
    fireEvent.click(dialog.getByRole('button', { name: 'Save' }));
    expect(await dialog.findByText('Web API mode requires both an API key and a library ID.')).toBeInTheDocument();
    expect(api.posts('/mcp/builtin-config/zotero')).toEqual([]);

    fireEvent.change(dialog.getByPlaceholderText('1234567'), { target: { value: ' 42 ' } });
    fireEvent.click(dialog.getByRole('button', { name: 'Save' }));
    await waitFor(() =>
      expect(api.posts('/mcp/builtin-config/zotero')).toEqual([
        { local: false, command: 'zotero-mcp', apiKey: 'key', libraryId: '42', libraryType: 'user' },
      ]),
    );
  });
});
