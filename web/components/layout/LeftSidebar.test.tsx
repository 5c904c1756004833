import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { TaskRecord } from '../../data/types';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { LeftSidebar, type LeftSidebarProps } from './LeftSidebar';
import { SidebarProvider } from './SidebarProvider';
import { taskIconFor } from './taskIcon';

const task = (i: number, extra: Partial<TaskRecord> = {}): TaskRecord => ({
  id: `t${i}`,
  session_id: 's',
  task_index: 1,
  prompt: `Task ${i}`,
  status: 'completed',
  cost: null,
  duration: null,
  favorite: false,
  pinned: false,
  created_at: '2024-01-01 00:00:00',
  updated_at: '2024-01-01 00:00:00',
  ...extra,
});
const tasks = (n: number) => Array.from({ length: n }, (_, i) => task(i + 1));

function renderPane(props: Partial<LeftSidebarProps> = {}, path = '/') {
  const all: LeftSidebarProps = {
    tasks: tasks(3),
    onDeleteTask: vi.fn(),
    onTogglePinned: vi.fn(),
    onToggleFavorite: vi.fn(),
    onRenameTask: vi.fn(),
    ...props,
  };
  const view = renderWithProviders(
    <SidebarProvider>
      <LeftSidebar {...all} />
    </SidebarProvider>,
    { path, routes: [{ path: '*', element: <p>elsewhere</p> }] },
  );
  return { ...view, props: all };
}

const rows = () =>
  within(screen.getByRole('region', { name: 'All Conversations' })).queryAllByRole('button', { name: /^Task \d+/ });

async function openMenu(title: string) {
  const row = screen.getByRole('button', { name: new RegExp(`^${title}`) });
  await userEvent.click(within(row).getByRole('button', { name: 'more...' }));
}

describe('LeftSidebar', () => {
  it.each([
    [10, 10, false],
    [11, 10, true],
  ])('with %i tasks shows %i rows (more entry: %s)', (count, shown, more) => {
    renderPane({ tasks: tasks(count) });
    expect(rows()).toHaveLength(shown);
    const link = screen.queryByRole('link', { name: 'more...' });
    expect(link !== null).toBe(more);
    if (link) expect(link).toHaveAttribute('href', '/library');
  });

  it('opens a task once and ignores the current one', async () => {
    const { router } = renderPane({ currentTaskId: 't1' });
    await userEvent.click(screen.getByRole('button', { name: /^Task 1/ }));
    expect(router.state.location.pathname).toBe('/');
    await userEvent.click(screen.getByRole('button', { name: /^Task 2/ }));
    await waitFor(() => expect(router.state.location.search).toBe('?taskId=t2'));
    expect(router.state.location.pathname).toBe('/task');
  });

  it('deletes the open task after confirmation and goes home; the backdrop cancels', async () => {
    const { props, router } = renderPane({ currentTaskId: 't2' }, '/task');
    await openMenu('Task 1');
    await userEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    fireEvent.mouseDown(screen.getByTestId('dialog-backdrop'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(props.onDeleteTask).not.toHaveBeenCalled();
    await openMenu('Task 2');
    await userEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    const dialog = screen.getByRole('dialog', { name: 'Are you sure you want to delete this task?' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    expect(props.onDeleteTask).toHaveBeenCalledWith('t2');
    expect(router.state.location.pathname).toBe('/');
  });

  it('renames with a trimmed title and refuses a blank one', async () => {
    const { props } = renderPane();
    await openMenu('Task 1');
    await userEvent.click(screen.getByRole('menuitem', { name: 'Rename' }));
    const field = screen.getByPlaceholderText('Enter new title...');
    expect(field).toHaveValue('Task 1');
    expect(field).toHaveFocus();
    await userEvent.clear(field);
    await userEvent.type(field, '   ');
    expect(screen.getByRole('button', { name: 'Confirm' })).toBeDisabled();
    await userEvent.type(field, ' New title  {Enter}');
    expect(props.onRenameTask).toHaveBeenCalledWith('t1', 'New title');
  });

  it('passes the negated pin and favourite flags', async () => {
    const { props } = renderPane({ tasks: [task(1, { pinned: true })] });
    await openMenu('Task 1');
    await userEvent.click(screen.getByRole('menuitem', { name: 'Unpin' }));
    expect(props.onTogglePinned).toHaveBeenCalledWith('t1', false);
    await openMenu('Task 1');
    await userEvent.click(screen.getByRole('menuitem', { name: 'Add to favorites' }));
    expect(props.onToggleFavorite).toHaveBeenCalledWith('t1', true);
  });

  it('shows a spinner instead of the menu for a running task', () => {
    renderPane({ runningTaskIds: ['t1'] });
    const row = screen.getByRole('button', { name: /^Task 1/ });
    expect(within(row).queryByRole('button', { name: 'more...' })).toBeNull();
    expect(within(row).getByTestId('running-dot')).toBeInTheDocument();
  });

  it('opens the settings dialog at the account category from the user button', async () => {
    renderPane();
    expect(screen.queryByRole('dialog')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Settings' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('button', { name: 'Account' })).toHaveAttribute('aria-current', 'page');
  });

  it('puts the pin button back when the shell refuses always-on-top', async () => {
    let reject: (e: Error) => void = () => {};
    window.__VORENDALE_IPC__ = { invoke: () => new Promise((_, r) => (reject = r)) };
    vi.spyOn(console, 'error').mockImplementation(() => {});
    try {
      renderPane();
      await userEvent.click(screen.getByRole('button', { name: 'Pin window' }));
      expect(screen.getByRole('button', { name: 'Unpin window' })).toHaveAttribute('aria-pressed', 'true');
      await act(async () => reject(new Error('refused')));
      expect(screen.getByRole('button', { name: 'Pin window' })).toHaveAttribute('aria-pressed', 'false');
    } finally {
      delete window.__VORENDALE_IPC__;
    }
  });
});

describe('taskIconFor', () => {
  it.each([
    ['Build a web app', 'phone'],
    ['Build a website app', 'globe'],
    ['海报设计', 'sparkles'],
    ['整理文档', 'document'],
    ['Summarise the meeting', 'calendar'],
  ])('%s → %s', (title, icon) => {
    expect(taskIconFor(title)).toBe(icon);
  });
});
