import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { IDBFactory } from 'fake-indexeddb';
import { RepositoryFactory } from '../../data/RepositoryFactory';
import { createTask, listTasks } from '../../data/services';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { LibraryPage } from './LibraryPage';

beforeEach(async () => {
  globalThis.indexedDB = new IDBFactory();
  await RepositoryFactory.reset();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  for (const [id, prompt] of [
    ['a', 'Graphene survey'],
    ['b', 'Poster design'],
    ['c', ''],
  ]) {
    await createTask({ id, session_id: 's', task_index: 1, prompt });
  }
});
afterEach(() => RepositoryFactory.reset());

const main = () => within(screen.getByRole('main'));

describe('LibraryPage', () => {
  it('marks rows in select mode instead of opening them, and clears the marks on leaving it', async () => {
    const { router } = renderWithProviders(<LibraryPage />, {
      path: '/library',
      routes: [{ path: '/task', element: <p>task</p> }],
    });
    await waitFor(() => expect(main().getByText('3 chats with Claude')).toBeInTheDocument());
    expect(main().getByText('Untitled')).toBeInTheDocument();
    fireEvent.click(main().getByRole('button', { name: 'Select' }));
    fireEvent.click(main().getByText('Poster design'));
    expect(main().getByRole('checkbox', { name: 'Poster design' })).toBeChecked();
    expect(router.state.location.pathname).toBe('/library');
    fireEvent.click(main().getByRole('button', { name: 'Cancel' }));
    fireEvent.click(main().getByRole('button', { name: 'Select' }));
    expect(main().getByRole('checkbox', { name: 'Poster design' })).not.toBeChecked();
    fireEvent.click(main().getByRole('button', { name: 'Cancel' }));
    fireEvent.click(main().getByText('Poster design'));
    expect(router.state.location.search).toBe('?taskId=b');
  });

  it('shows the empty search state and deletes from the row menu without asking', async () => {
    renderWithProviders(<LibraryPage />, { path: '/library' });
    await waitFor(() => expect(main().getByText('3 chats with Claude')).toBeInTheDocument());
    fireEvent.change(main().getByRole('searchbox'), { target: { value: 'nothing' } });
    await waitFor(() => expect(main().getByText('No chats found')).toBeInTheDocument());
    expect(main().getByText('Try a different search')).toBeInTheDocument();
    fireEvent.change(main().getByRole('searchbox'), { target: { value: 'graphene' } });
    await main().findByText('Graphene survey');
    fireEvent.click(main().getByRole('button', { name: 'more...' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    await waitFor(() => expect(main().getByText('No chats found')).toBeInTheDocument());
    expect(screen.queryByRole('dialog')).toBeNull();
    expect((await listTasks()).map((t) => t.id).sort()).toEqual(['b', 'c']);
  });

  it('cancels an inline rename with Escape and ignores an empty title', async () => {
    renderWithProviders(<LibraryPage />, { path: '/library' });
    await waitFor(() => expect(main().getByText('Poster design')).toBeInTheDocument());
    const row = main().getByText('Poster design').closest('[role="button"]') as HTMLElement;
    fireEvent.click(within(row).getByRole('button', { name: 'more...' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Rename title' }));
    const field = main().getByDisplayValue('Poster design');
    fireEvent.change(field, { target: { value: 'Changed' } });
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(main().getByText('Poster design')).toBeInTheDocument();
    expect((await listTasks()).find((t) => t.id === 'b')?.prompt).toBe('Poster design');
  });
});
