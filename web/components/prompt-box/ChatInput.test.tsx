import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { IDBFactory } from 'fake-indexeddb';
import { useState } from 'react';
import type { Attachment } from '../../agent/events';
import { RepositoryFactory } from '../../data/RepositoryFactory';
import { createKnowledgeDoc } from '../../data/services';
import type { McpConfigRecord } from '../../service/mcp';
import type { InstalledSkill } from '../../shell/skills';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { ChatInput, type ChatInputProps } from './ChatInput';

const sources = vi.hoisted(() => ({
  skills: vi.fn<() => Promise<InstalledSkill[]>>(),
  configs: vi.fn<() => Promise<McpConfigRecord[]>>(),
}));
vi.mock('../../shell/skills', () => ({ listInstalledSkills: () => sources.skills() }));
vi.mock('../../service/mcp', () => ({ fetchAllMcpConfigs: () => sources.configs() }));

const skill: InstalledSkill = {
  id: 'paper-digest',
  code: 'paper-digest',
  name: 'Paper Digest',
  description: 'Summarise papers',
  status: 'active',
  tags: [],
};
const builtin = (...names: string[]): McpConfigRecord[] => [
  {
    name: 'builtin',
    path: '',
    exists: true,
    servers: Object.fromEntries(names.map((n) => [n, { description: `About ${n}` }])),
  },
];

/** Renders the box; `offer` hands it a new pending attachment as its parent would. */
function renderBox(props: Partial<ChatInputProps> = {}) {
  const onSubmit = vi.fn<ChatInputProps['onSubmit']>();
  let setPending: (a: Attachment | null) => void = () => {};
  function Parent() {
    const [pending, set] = useState(props.pendingAttachment ?? null);
    setPending = set;
    return <ChatInput onSubmit={onSubmit} {...props} pendingAttachment={pending} />;
  }
  renderWithProviders(<Parent />);
  const offer = (a: Attachment | null) => act(() => setPending(a));
  return { onSubmit, field: screen.getByRole('textbox'), offer };
}

const options = () => within(screen.getByRole('listbox', { name: 'Slash Commands' })).getAllByRole('option');
const highlighted = () => options().findIndex((o) => o.getAttribute('aria-selected') === 'true');

beforeEach(() => {
  sources.skills.mockResolvedValue([skill, { ...skill, id: 'old', code: 'old', status: 'missing' }]);
  sources.configs.mockResolvedValue(builtin('vorendale_pubmed', 'sandbox', 'vorendale_tavily'));
});

describe('the slash list of the prompt box', () => {
  it('lists skills and servers, moves the highlight around, picks and sends the preference line', async () => {
    const { onSubmit, field } = renderBox();
    await userEvent.type(field, '/');
    expect(await screen.findByText('3 results')).toBeVisible();
    expect(options().map((o) => o.textContent)).toEqual([
      '/paper-digestSummarise papers',
      '/vorendale_pubmedAbout vorendale_pubmed',
      '/vorendale_tavilyAbout vorendale_tavily',
    ]);

    expect(highlighted()).toBe(-1);
    await userEvent.keyboard('{ArrowUp}');
    expect(highlighted()).toBe(2);
    await userEvent.keyboard('{ArrowDown}');
    expect(highlighted()).toBe(0);
    await userEvent.keyboard('{ArrowDown}{Enter}');
    expect(field).toHaveValue('/vorendale_pubmed ');
    expect(screen.queryByText('Slash Commands')).toBeNull();

    await userEvent.type(field, 'find trials{Enter}');
    expect(onSubmit).toHaveBeenCalledWith(
      '请优先使用 MCP 工具 `vorendale_pubmed` 处理以下请求。\n\nfind trials',
      undefined,
    );
    expect(field).toHaveValue('');
  });

  it('narrows by query, picks the first with Tab, and Escape takes the slash and query away', async () => {
    const { field } = renderBox();
    await userEvent.type(field, 'use /TAV');
    await waitFor(() => expect(options()).toHaveLength(1));
    expect(screen.getByText('1 result')).toBeVisible();
    await userEvent.keyboard('{Tab}');
    expect(field).toHaveValue('use /vorendale_tavily ');

    await userEvent.type(field, 'and /pap');
    await waitFor(() => expect(options()).toHaveLength(1));
    await userEvent.keyboard('{Escape}');
    expect(field).toHaveValue('use /vorendale_tavily and ');
  });

  it('shows the empty text when nothing matches or both sources fail, and Enter then sends', async () => {
    sources.skills.mockRejectedValue(new Error('The desktop shell is not available'));
    sources.configs.mockRejectedValue(new Error('offline'));
    const { onSubmit, field } = renderBox();
    await userEvent.type(field, 'x /');
    expect(await screen.findByText('No matching skills or MCP tools')).toBeVisible();
    expect(screen.getByText('0 results')).toBeVisible();
    await userEvent.keyboard('{Enter}');
    expect(onSubmit).toHaveBeenCalledWith('x /', undefined);
  });

  it('says it is loading until the sources answer', async () => {
    let answer: (configs: McpConfigRecord[]) => void = () => {};
    sources.configs.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const { field } = renderBox();
    await userEvent.type(field, '/');
    expect(screen.getByText('Loading...')).toBeVisible();
    answer(builtin('lab'));
    expect(await screen.findByText('2 results')).toBeVisible();
  });
});

describe('an attachment offered from outside', () => {
  const quoted = (id: string): Attachment => ({
    id,
    type: 'file',
    name: `${id}.md`,
    data: '',
    path: `/work/${id}.md`,
    mimeType: 'text/markdown',
  });

  it('is added once per id, reported consumed, and sent by its path', async () => {
    const consumed = vi.fn();
    const first = quoted('artifact-ref-1');
    const { onSubmit, field, offer } = renderBox({ pendingAttachment: first, onPendingAttachmentConsumed: consumed });
    expect(await screen.findByText('artifact-ref-1.md')).toBeVisible();
    expect(consumed).toHaveBeenCalled();

    offer({ ...first });
    offer(null);
    offer(quoted('artifact-ref-2'));
    expect(await screen.findByText('artifact-ref-2.md')).toBeVisible();
    expect(screen.getAllByText(/^artifact-ref-1\.md$/)).toHaveLength(1);

    await userEvent.type(field, 'compare these{Enter}');
    expect(onSubmit).toHaveBeenCalledWith('compare these', [first, quoted('artifact-ref-2')]);
  });
});

describe('the knowledge selector', () => {
  beforeEach(async () => {
    globalThis.indexedDB = new IDBFactory();
    await RepositoryFactory.reset();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const doc = { file_size: 4, content: null, file_path: '1_x' };
    await createKnowledgeDoc({
      ...doc,
      filename: 'photo.png',
      file_type: 'image/png',
      content_type: 'image',
      file_data: btoa('PNG!'),
    });
    await createKnowledgeDoc({
      ...doc,
      filename: 'paper.pdf',
      file_type: 'application/pdf',
      content_type: 'pdf',
      file_data: btoa('%PDF'),
    });
    await createKnowledgeDoc({
      ...doc,
      filename: 'Example',
      file_type: 'text/uri-list',
      file_path: 'https://example.com/',
      file_size: 0,
      content: 'https://example.com/',
      content_type: 'link',
    });
  });
  afterEach(() => RepositoryFactory.reset());

  it('filters by kind and adds a document and a link (as a text file) as attachments', async () => {
    const { onSubmit, field } = renderBox();
    await userEvent.click(screen.getByRole('button', { name: 'Add' }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Select from knowledge base' }));
    const dialog = within(await screen.findByRole('dialog', { name: 'Knowledge base files' }));
    await dialog.findByText('paper.pdf');
    await userEvent.selectOptions(dialog.getByRole('combobox', { name: 'Filter by type' }), 'Documents');
    expect(dialog.queryByText('photo.png')).not.toBeInTheDocument();
    expect(dialog.queryByText('Example')).not.toBeInTheDocument();
    await userEvent.click(dialog.getByRole('checkbox', { name: /paper\.pdf/ }));
    await userEvent.selectOptions(dialog.getByRole('combobox', { name: 'Filter by type' }), '链接');
    await userEvent.click(dialog.getByRole('checkbox', { name: /Example/ }));
    expect(dialog.getByText('2 file(s) selected')).toBeVisible();
    await userEvent.click(dialog.getByRole('button', { name: 'Select files' }));

    expect(await screen.findByText('Example.txt')).toBeVisible();
    expect(screen.getByText('paper.pdf')).toBeVisible();
    await userEvent.type(field, 'read these{Enter}');
    // Newest first, as the knowledge base lists them.
    const sent = onSubmit.mock.calls[0][1] ?? [];
    expect(sent.map((a) => [a.name, a.type, a.data])).toEqual([
      ['Example.txt', 'file', `data:text/plain;base64,${btoa('https://example.com/')}`],
      ['paper.pdf', 'file', `data:application/pdf;base64,${btoa('%PDF')}`],
    ]);
  });
});
