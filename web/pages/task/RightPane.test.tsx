import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { AgentMessage } from '../../agent/events';
import { enUS } from '../../i18n/locales/en-US';
import { zhCN } from '../../i18n/locales/zh-CN';
import { renderWithProviders } from '../../testing/renderWithProviders';
import type { Artifact } from './artifacts';
import { RightPane, type RightPaneProps } from './RightPane';

const t = enUS.task;
const write = (i: number): AgentMessage => ({
  type: 'tool_use',
  id: `w${i}`,
  name: 'Write',
  input: { file_path: `notes-${i}.txt`, content: `n${i}` },
});
const docs = Array.from({ length: 12 }, (_, i): Artifact => ({
  id: `/s/r${i}.md`,
  name: `r${i}.md`,
  type: 'markdown',
  path: `/s/r${i}.md`,
}));

function renderPane(props: Partial<RightPaneProps>) {
  const handlers = { onOpen: vi.fn(), onQuote: vi.fn() };
  renderWithProviders(<RightPane messages={[]} artifacts={[]} sessionFolder="/s" {...handlers} {...props} />);
  return handlers;
}

const section = (name: string) => screen.getByRole('region', { name });
const openSection = (name: string) => fireEvent.click(within(section(name)).getAllByRole('button', { name })[0]);

describe('RightPane', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));

  it('shows ten artifacts, then all of them, and quotes one as an attachment by path', () => {
    const { onQuote, onOpen } = renderPane({ artifacts: docs });
    const list = screen.getByTestId('artifact-list');
    expect(within(list).getAllByRole('listitem')).toHaveLength(10);
    fireEvent.click(screen.getByRole('button', { name: 'Show 2 more' }));
    expect(within(list).getAllByRole('listitem')).toHaveLength(12);
    fireEvent.click(screen.getByRole('button', { name: 'Show less' }));
    expect(within(list).getAllByRole('listitem')).toHaveLength(10);

    fireEvent.click(screen.getByRole('button', { name: `${enUS.preview.quoteInChat}: r3.md` }));
    expect(onQuote.mock.calls[0][0]).toEqual({
      id: expect.stringMatching(/^artifact-ref-\d+-[0-9a-z]{6}$/),
      type: 'file',
      name: 'r3.md',
      data: '',
      path: '/s/r3.md',
      mimeType: 'text/markdown',
    });
    fireEvent.click(screen.getByRole('button', { name: 'r0.md' }));
    expect(onOpen).toHaveBeenCalledWith(docs[0]);
  });

  it('lists the written files when no artifact is reviewable', () => {
    renderPane({ messages: [write(1), write(2)] });
    expect(
      within(screen.getByTestId('artifact-list')).getAllByRole('button', { name: /^notes-\d\.txt$/ }),
    ).toHaveLength(2);
    expect(screen.getByRole('button', { name: `${enUS.preview.openInFolder}: notes-1.txt` })).toBeInTheDocument();
  });

  it.each([
    ['en-US', enUS, 'Could not open s: No application is set for folders'],
    ['zh-CN', zhCN, '无法打开 s：No application is set for folders'],
  ] as const)(
    'an opening the system refuses says why in the row that was clicked (%s)',
    async (language, dict, text) => {
      vi.spyOn(globalThis, 'fetch').mockImplementation(
        async () => new Response(JSON.stringify({ success: false, error: 'No application is set for folders' })),
      );
      const onOpen = vi.fn().mockResolvedValue(null);
      renderWithProviders(
        <RightPane messages={[]} artifacts={docs.slice(0, 3)} sessionFolder="/s" onOpen={onOpen} onQuote={vi.fn()} />,
        {
          language,
        },
      );
      const row = (name: string) => screen.getByRole('button', { name }).closest('li') as HTMLElement;
      fireEvent.click(screen.getByRole('button', { name: `${dict.preview.openInFolder}: r1.md` }));
      expect(await within(row('r1.md')).findByRole('alert')).toHaveTextContent(text);
      expect(screen.getAllByRole('alert')).toHaveLength(1);

      // A file the system has no application for: the row it was clicked in says so.
      onOpen.mockResolvedValue('no application');
      fireEvent.click(screen.getByRole('button', { name: 'r2.md' }));
      expect(await within(row('r2.md')).findByRole('alert')).toHaveTextContent('no application');
      fireEvent.click(within(row('r2.md')).getByRole('button', { name: dict.common.close }));
      await waitFor(() => expect(within(row('r2.md')).queryByRole('alert')).toBeNull());
    },
  );

  it('keeps tools and skills closed, then shows tool-server calls with their input and cut output', () => {
    const messages: AgentMessage[] = [
      ...Array.from({ length: 6 }, (_, i): AgentMessage => ({
        type: 'tool_use',
        id: `m${i}`,
        name: `mcp__lit__search_${i}`,
        input: { q: i },
      })),
      { type: 'tool_result', toolUseId: 'm0', output: 'y'.repeat(6000), isError: true },
    ];
    renderPane({ messages });
    expect(screen.queryByRole('button', { name: 'search_0' })).toBeNull();
    expect(screen.getByText(t.uploadedMaterialsDesc)).toBeInTheDocument();
    expect(screen.getByText(t.noArtifacts)).toBeInTheDocument();
    openSection(t.tools);
    const tools = section(t.tools);
    expect(within(tools).getAllByRole('listitem')).toHaveLength(5);
    expect(within(tools).getByText('Error')).toBeInTheDocument();
    fireEvent.click(within(tools).getByRole('button', { name: 'search_0' }));
    const dialog = screen.getByRole('dialog', { name: 'search_0' });
    expect(within(dialog).getByText(/"q": 0/)).toBeInTheDocument();
    expect(within(dialog).getByText(/\.\.\. \(truncated\)$/).textContent).toHaveLength(
      5000 + 2 + '... (truncated)'.length,
    );
  });

  it('shows the used skills as folder trees and hands a picked file over with its text', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
      const path = new URL(String(input)).pathname;
      const body = init?.body ? JSON.parse(String(init.body)) : {};
      const replies: Record<string, unknown> = {
        '/files/skills-dir': { directories: ['/h/.vorendale/skills'] },
        '/files/readdir': {
          success: true,
          files: [
            { name: 'other', path: '/h/.vorendale/skills/other', isDirectory: true, children: [] },
            {
              name: 'writer',
              path: '/h/.vorendale/skills/writer',
              isDirectory: true,
              children: [{ name: 'SKILL.md', path: '/h/.vorendale/skills/writer/SKILL.md', isDirectory: false }],
            },
          ],
        },
        '/files/stat': { success: true, exists: true, size: 5 },
        '/files/read': {
          success: true,
          content: body.path === '/h/.vorendale/skills/writer/SKILL.md' ? '# Writer' : '',
        },
      };
      return new Response(JSON.stringify(replies[path]));
    });
    const { onOpen } = renderPane({
      messages: [{ type: 'tool_use', id: 's', name: 'Skill', input: { skill: 'writer' } }],
    });
    openSection(t.skills);
    const skills = section(t.skills);
    fireEvent.click(await within(skills).findByRole('button', { name: /writer/ }));
    expect(within(skills).queryByRole('button', { name: /other/ })).toBeNull();
    fireEvent.click(within(skills).getByRole('button', { name: 'SKILL.md' }));
    await waitFor(() =>
      expect(onOpen).toHaveBeenCalledWith({
        id: '/h/.vorendale/skills/writer/SKILL.md',
        name: 'SKILL.md',
        type: 'markdown',
        path: '/h/.vorendale/skills/writer/SKILL.md',
        content: '# Writer',
        fileSize: 5,
      }),
    );
  });
});
