import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '../../../shell/testing/fakeShell';
import { SETTINGS_STORAGE_KEY } from '../../../settings/localStore';
import { renderWithProviders } from '../../../testing/renderWithProviders';
import { SettingsDialog } from '../SettingsDialog';
import { quietConsole } from '../../../account/testing/fakeAccountService';
import { readLaunchState } from '../../../agent/launchState';
import { RepositoryFactory } from '../../../data/RepositoryFactory';
import { setDatabaseOpener } from '../../../data/sqlDatabase';
import { createSqliteHarness } from '../../../data/testing/sqliteHarness';

const SOUL = '/home/ada/.vorendale/SOUL.md';
const DOC = '---\nname: 学术场景 Soul\napplicable_domain: legal\n---\n# Soul\n\n- 先核实事实';
const stored = () => JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY)!);

let shell: FakeShell;

function openSoul(onOpenChange = () => {}) {
  const view = renderWithProviders(<SettingsDialog open onOpenChange={onOpenChange} initialCategory="soul" />, {
    routes: [{ path: '/task', element: <p>task view</p> }],
  });
  const page = screen.getByRole('region', { name: 'Decision Principles' });
  return { ...view, page, editor: within(page).getByRole('textbox', { name: 'Markdown Editor' }) };
}

describe('PromptDocumentSettings', () => {
  beforeEach(() => {
    localStorage.clear();
    quietConsole();
    shell = installFakeShell();
  });
  afterEach(async () => {
    await RepositoryFactory.reset();
    setDatabaseOpener(null);
    shell.uninstall();
    vi.restoreAllMocks();
  });

  it('shows the file it read, its industry and metadata, and keeps the file and field at the last text typed', async () => {
    shell.files.set(SOUL, DOC + '\n');
    const { page, editor } = openSoul();
    await waitFor(() => expect(editor).toHaveValue(DOC));
    expect(within(page).getByTestId('current-industry')).toHaveTextContent('法律行业');
    const preview = within(page).getByRole('region', { name: 'Live Preview' });
    expect(within(preview).getByText('applicable_domain')).toBeInTheDocument();
    expect(within(preview).getByRole('heading', { name: 'Soul' })).toBeInTheDocument();
    for (const text of ['# A', '# AB', '# ABC', '# ABCD']) fireEvent.change(editor, { target: { value: text } });
    await waitFor(() => expect(shell.files.get(SOUL)).toBe('# ABCD\n'));
    await waitFor(() => expect(stored().soulMarkdown).toBe('# ABCD'));
  });

  it('writes nothing for an emptied editor and says why on the page', async () => {
    shell.files.set(SOUL, DOC + '\n');
    const { page, editor } = openSoul();
    await waitFor(() => expect(editor).toHaveValue(DOC));
    fireEvent.change(editor, { target: { value: '  ' } });
    expect(await within(page).findByRole('alert')).toHaveTextContent('Prompt document content cannot be empty');
    expect(shell.files.get(SOUL)).toBe(DOC + '\n');
    fireEvent.change(editor, { target: { value: '# Back' } });
    await waitFor(() => expect(within(page).queryByRole('alert')).toBeNull());
    expect(shell.files.get(SOUL)).toBe('# Back\n');
  });

  it('never writes a document it could not read', async () => {
    shell.files.set(SOUL, DOC + '\n');
    const invoke = window.__VORENDALE_IPC__!.invoke;
    window.__VORENDALE_IPC__!.invoke = (cmd, args) =>
      cmd === 'fs:read_text_file' ? Promise.reject(new Error('Permission denied')) : invoke(cmd, args);
    const { page, editor } = openSoul();
    expect(await within(page).findByRole('alert')).toHaveTextContent('Permission denied');
    expect(editor).toHaveAttribute('readonly');
    fireEvent.change(editor, { target: { value: '# Replaced' } });
    expect(within(page).getByRole('button', { name: 'Restore Recommended Draft' })).toBeDisabled();
    await new Promise((r) => setTimeout(r, 50));
    expect(shell.calls.filter((c) => c.cmd === 'fs:write_text_file')).toEqual([]);
  });

  it('restores the recommended draft', async () => {
    shell.files.set(SOUL, DOC + '\n');
    const { page, editor } = openSoul();
    await waitFor(() => expect(editor).toHaveValue(DOC));
    fireEvent.click(within(page).getByRole('button', { name: 'Restore Recommended Draft' }));
    await waitFor(() => expect(shell.files.get(SOUL)).toContain('academic-soul'));
    expect(within(page).getByTestId('current-industry')).toHaveTextContent('academic');
  });

  it('starts an edit task with the work order, closes the dialog and creates no session', async () => {
    shell.files.set(SOUL, DOC + '\n');
    const harness = createSqliteHarness();
    setDatabaseOpener(harness.open);
    await RepositoryFactory.getAdapter();
    const closed = vi.fn();
    const { page, editor, router } = openSoul(closed);
    await waitFor(() => expect(editor).toHaveValue(DOC));
    fireEvent.click(within(page).getByRole('button', { name: 'Edit with AI' }));
    const dialog = screen.getByRole('dialog', { name: 'Edit this document with AI' });
    const start = within(dialog).getByRole('button', { name: 'Start Editing' });
    expect(start).toBeDisabled();
    fireEvent.change(within(dialog).getByRole('textbox'), { target: { value: '  更严格  ' } });
    fireEvent.click(start);
    expect(closed).toHaveBeenCalledWith(false);
    await waitFor(() => expect(router.state.location.pathname).toBe('/task'));
    const taskId = new URLSearchParams(router.state.location.search).get('taskId')!;
    expect(taskId).toMatch(/^[0-9a-z]{10}-task-01$/);
    const state = readLaunchState(router.state.location.state);
    expect(state).toMatchObject({
      sessionId: taskId.slice(0, 10),
      taskIndex: 1,
      promptDocumentEdit: { kind: 'soul', request: '更严格' },
    });
    expect(state.attachments?.[0].name).toBe('决策原则修改任务单.md');
    expect(harness.rows('SELECT id FROM sessions')).toEqual([]);
  });
});
