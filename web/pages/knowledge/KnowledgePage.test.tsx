import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { IDBFactory } from 'fake-indexeddb';
import { RepositoryFactory } from '../../data/RepositoryFactory';
import { createKnowledgeDoc, listKnowledgeDocs } from '../../data/services';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { KnowledgePage } from './KnowledgePage';

beforeEach(async () => {
  globalThis.indexedDB = new IDBFactory();
  await RepositoryFactory.reset();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => RepositoryFactory.reset());

const main = () => within(screen.getByRole('main'));

function replyWith(body: unknown) {
  return vi.spyOn(globalThis, 'fetch').mockImplementation(async () => new Response(JSON.stringify(body)));
}

describe('KnowledgePage in a browser', () => {
  it('adds chosen files with progress, lists them by name search, and deletes without asking', async () => {
    renderWithProviders(<KnowledgePage />, { path: '/knowledge' });
    await waitFor(() => expect(main().getByText('No documents yet, please add some')).toBeInTheDocument());
    const report = new File([new Uint8Array(1536)], 'Report: Q3?.pdf', { type: 'application/pdf' });
    const notes = new File(['Report text'], 'notes.txt', { type: 'text/plain' });
    fireEvent.change(screen.getByTestId('knowledge-file-input'), { target: { files: [report, notes] } });
    await waitFor(() => expect(main().getByRole('status')).toHaveTextContent('Successfully added 2 files'));
    const row = main().getByText('Report: Q3?.pdf').closest('li')!;
    expect(within(row).getByText(/^1\.5 KB • /)).toBeInTheDocument();
    expect(within(row).getByText(/^📁 \d{13}_Report_ Q3_\.pdf$/)).toBeInTheDocument();

    fireEvent.change(main().getByRole('searchbox'), { target: { value: 'REPORT' } });
    expect(main().queryByText('notes.txt')).not.toBeInTheDocument();
    fireEvent.change(main().getByRole('searchbox'), { target: { value: 'text' } });
    expect(main().getByText('No matching documents found')).toBeInTheDocument();
    fireEvent.change(main().getByRole('searchbox'), { target: { value: '' } });

    fireEvent.click(main().getByText('notes.txt'));
    await waitFor(() => expect(main().getByText('Report text', { selector: 'pre' })).toBeInTheDocument());
    fireEvent.click(main().getByRole('button', { name: 'Delete notes.txt' }));
    await waitFor(() => expect(main().queryByText('notes.txt')).not.toBeInTheDocument());
    expect(main().getByText('选择一个文档查看内容')).toBeInTheDocument();
    expect((await listKnowledgeDocs()).map((d) => d.filename)).toEqual(['Report: Q3?.pdf']);
  });

  it('adds a link with Fetch Info, shows its description, and opens only web addresses', async () => {
    const fetchSpy = replyWith({ success: true, title: 'Fetched title', description: 'Fetched description' });
    renderWithProviders(<KnowledgePage />, { path: '/knowledge', language: 'zh-CN' });
    fireEvent.click(await main().findByRole('button', { name: '添加链接' }));
    const dialog = within(screen.getByRole('dialog'));
    fireEvent.change(dialog.getByPlaceholderText('https://example.com/article'), {
      target: { value: 'https://example.com/a' },
    });
    fireEvent.click(dialog.getByRole('button', { name: '获取信息' }));
    await waitFor(() => expect(dialog.getByDisplayValue('Fetched description')).toBeInTheDocument());
    expect(dialog.getByDisplayValue('Fetched title')).toBeInTheDocument();
    const metadataCall = fetchSpy.mock.calls.find(([url]) => String(url).endsWith('/files/fetch-metadata'));
    expect(JSON.parse(String(metadataCall?.[1]?.body))).toEqual({ url: 'https://example.com/a' });
    fireEvent.click(dialog.getByRole('button', { name: '添加' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    const [stored] = await listKnowledgeDocs();
    expect(stored).toMatchObject({
      filename: 'Fetched title',
      file_path: 'https://example.com/a',
      content_type: 'link',
    });
    expect(stored.content).toBe('https://example.com/a\n\n标题: Fetched title\n\n简介: Fetched description');
    fireEvent.click(main().getByText('Fetched title'));
    expect(await main().findByText('简介')).toBeInTheDocument();
    expect(main().getByRole('link', { name: 'https://example.com/a' })).toBeInTheDocument();
  });

  it('keeps a non-web address as text, and takes the host name as the default title', async () => {
    await createKnowledgeDoc({
      filename: 'Script',
      file_type: 'text/uri-list',
      file_path: 'javascript:alert(1)',
      file_size: 0,
      content: 'javascript:alert(1)',
      content_type: 'link',
    });
    renderWithProviders(<KnowledgePage />, { path: '/knowledge' });
    fireEvent.click(await main().findByText('Script'));
    expect(await main().findByText('javascript:alert(1)')).toBeInTheDocument();
    expect(main().queryByRole('link')).not.toBeInTheDocument();
    expect(main().queryByRole('button', { name: '在浏览器中打开' })).not.toBeInTheDocument();

    fireEvent.click(main().getByRole('button', { name: 'Add Link' }));
    const dialog = within(screen.getByRole('dialog'));
    fireEvent.change(dialog.getByPlaceholderText('https://example.com/article'), { target: { value: 'not a url' } });
    fireEvent.click(dialog.getByRole('button', { name: 'Add' }));
    fireEvent.change(dialog.getByPlaceholderText('https://example.com/article'), {
      target: { value: 'https://Docs.Example.org/x' },
    });
    fireEvent.click(dialog.getByRole('button', { name: 'Add' }));
    expect(await main().findByText('docs.example.org')).toBeInTheDocument();
    expect((await listKnowledgeDocs())[0].content).toBe('https://Docs.Example.org/x');
  });
});
