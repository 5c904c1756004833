import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { quietConsole } from '../../../account/testing/fakeAccountService';
import { RepositoryFactory } from '../../../data/RepositoryFactory';
import * as data from '../../../data/services';
import { setDatabaseOpener } from '../../../data/sqlDatabase';
import { createSqliteHarness, type SqliteHarness } from '../../../data/testing/sqliteHarness';
import { installFakeShell, type FakeShell } from '../../../shell/testing/fakeShell';
import { saveSettingValue } from '../../../settings/store';
import { renderWithProviders } from '../../../testing/renderWithProviders';
import { SettingsDialog } from '../SettingsDialog';
import { reloadPage } from './reloadPage';
import { zhCN } from '../../../i18n/locales/zh-CN';

vi.mock('./reloadPage', () => ({ reloadPage: vi.fn() }));

const SESSIONS = '/home/ada/.vorendale/sessions';
let shell: FakeShell;
let harness: SqliteHarness;
let removed: string[];
let chosen: string | null;

/** The fake shell plus the file dialogs and folder removal the data page uses. */
function withDialogs() {
  const invoke = window.__VORENDALE_IPC__!.invoke;
  removed = [];
  window.__VORENDALE_IPC__!.invoke = async (cmd, args = {}) => {
    if (cmd === 'dialog:save' || cmd === 'dialog:open') {
      shell.calls.push({ cmd, args });
      return chosen;
    }
    if (cmd === 'fs:exists' && args.path === SESSIONS) return true;
    if (cmd === 'fs:remove') return void removed.push(String(args.path));
    return invoke(cmd, args);
  };
}

function openData() {
  renderWithProviders(<SettingsDialog open onOpenChange={() => {}} initialCategory="data" />);
  return screen.getByRole('region', { name: 'Data' });
}

async function seed() {
  await data.createSession({ id: 's1', prompt: 'survey' });
  await data.createTask({ id: 't1', session_id: 's1', task_index: 1, prompt: 'survey' });
  await data.createMessage({ task_id: 't1', type: 'user', content: 'hello' });
  await data.createKnowledgeDoc({ filename: 'a.txt', file_type: 'txt', file_size: 1, content_type: 'text' });
}

describe('DataSettings', () => {
  beforeEach(async () => {
    localStorage.clear();
    quietConsole();
    shell = installFakeShell();
    withDialogs();
    harness = createSqliteHarness();
    setDatabaseOpener(harness.open);
    await seed();
  });
  afterEach(async () => {
    vi.useRealTimers();
    await RepositoryFactory.reset();
    setDatabaseOpener(null);
    shell.uninstall();
    vi.mocked(reloadPage).mockClear();
  });

  it('exports every record to the chosen file without the account keys', async () => {
    await saveSettingValue('tarnwickSession', '{"accessToken":"secret"}');
    chosen = '/home/ada/backup.json';
    const page = openData();
    fireEvent.click(within(page).getByRole('button', { name: 'Export' }));
    await within(page).findByRole('button', { name: 'Success' });
    const save = shell.calls.find((c) => c.cmd === 'dialog:save')!;
    expect(save.args).toMatchObject({
      defaultPath: expect.stringMatching(/^vorendale-backup-\d{4}-\d{2}-\d{2}\.json$/),
      filters: [{ name: 'JSON', extensions: ['json'] }],
    });
    const text = shell.files.get('/home/ada/backup.json')!;
    expect(text).not.toContain('secret');
    const backup = JSON.parse(text);
    expect(backup).toMatchObject({ version: 1, sessions: [{ id: 's1' }], tasks: [{ id: 't1' }] });
    expect(backup.messages).toMatchObject([{ task_id: 't1', content: 'hello' }]);
  });

  it('returns to idle when the save dialog is cancelled', async () => {
    chosen = null;
    const page = openData();
    fireEvent.click(within(page).getByRole('button', { name: 'Export' }));
    await waitFor(() => expect(shell.calls.some((c) => c.cmd === 'dialog:save')).toBe(true));
    expect(await within(page).findByRole('button', { name: 'Export' })).toBeEnabled();
    expect(within(page).queryByRole('alert')).toBeNull();
  });

  it('refuses a file without tasks, shows why for 3 s, and keeps the settings', async () => {
    chosen = '/home/ada/bad.json';
    shell.files.set(chosen, JSON.stringify({ version: 1, settings: { appNameEn: 'Hijacked' } }));
    const page = openData();
    fireEvent.click(within(page).getByRole('button', { name: 'Import' }));
    expect(await within(page).findByRole('alert')).toHaveTextContent('Invalid data format');
    expect(localStorage.getItem('vorendale_settings') ?? '').not.toContain('Hijacked');
    await waitFor(() => expect(within(page).queryByRole('alert')).toBeNull(), { timeout: 4000 });
    expect(reloadPage).not.toHaveBeenCalled();
  });

  it('imports the settings of a valid file, with an unknown language read as detection, then reloads', async () => {
    chosen = '/home/ada/good.json';
    shell.files.set(
      chosen,
      JSON.stringify({ version: 1, tasks: [], settings: { appNameEn: 'Lab', language: 'fr', tarnwickSession: 'x' } }),
    );
    const page = openData();
    fireEvent.click(within(page).getByRole('button', { name: 'Import' }));
    await within(page).findByRole('button', { name: 'Success' });
    const stored = JSON.parse(localStorage.getItem('vorendale_settings')!);
    expect(stored).toMatchObject({ appNameEn: 'Lab', language: '' });
    expect(stored).not.toHaveProperty('tarnwickSession');
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1), { timeout: 3000 });
  });

  it('shows the English text where the dictionary lacks one', () => {
    const texts = zhCN.settings as Partial<typeof zhCN.settings>;
    const title = texts.dataExport;
    delete texts.dataExport;
    try {
      renderWithProviders(<SettingsDialog open onOpenChange={() => {}} initialCategory="data" />, {
        language: 'zh-CN',
      });
      expect(screen.getByText('Export Data')).toBeInTheDocument();
      expect(screen.getByRole('button', { name: '导入' })).toBeInTheDocument();
    } finally {
      texts.dataExport = title;
    }
  });

  it('clears tasks only after the choice and the confirmation, keeping sessions and knowledge', async () => {
    const page = openData();
    fireEvent.click(within(page).getByRole('button', { name: 'Clear' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Clear Data' })).getByText('Clear Tasks Only'));
    const confirm = screen.getByRole('dialog', { name: 'Confirm' });
    expect(confirm).toHaveTextContent('Are you sure you want to delete all tasks and messages?');
    await act(async () => fireEvent.click(within(confirm).getByRole('button', { name: 'Yes, Clear' })));
    await within(page).findByRole('button', { name: 'Success' });
    expect(removed).toEqual([SESSIONS]);
    expect(harness.rows('SELECT id FROM tasks')).toEqual([]);
    expect(harness.rows('SELECT id FROM messages')).toEqual([]);
    expect(harness.rows('SELECT id FROM sessions')).toEqual([{ id: 's1' }]);
    expect(harness.rows('SELECT filename FROM knowledge_docs')).toEqual([{ filename: 'a.txt' }]);
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1), { timeout: 3000 });
  });
});
