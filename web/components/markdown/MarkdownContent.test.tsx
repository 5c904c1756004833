import { fireEvent, screen, waitFor } from '@testing-library/react';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { FormatBudgetContext, frameFormatBudget } from './formatBudget';
import { MarkdownContent } from './MarkdownContent';
import { withGfmIfSupported } from './markdownExtensions';

describe('MarkdownContent', () => {
  // Where raw HTML and links can sit: in a paragraph, deep in a quote's list, in a table cell.
  const placements: [string, (text: string) => string][] = [
    ['a paragraph', (text) => text],
    ['a list in a quote', (text) => `> - item\n>   - ${text}`],
    ['a table cell', (text) => `| a |\n|---|\n| ${text} |`],
  ];

  it.each(placements)('shows raw HTML as literal text in %s', (_, place) => {
    renderWithProviders(<MarkdownContent content={place('Hello <b>bold</b> <img src=x onerror="alert(1)">')} />);
    expect(document.querySelector('b')).toBeNull();
    expect(document.querySelector('img')).toBeNull();
    expect(screen.getByText(/<b>bold<\/b>/)).toBeInTheDocument();
  });

  it('renders tables and maths', () => {
    const { container } = renderWithProviders(
      <MarkdownContent content={'| a | b |\n|---|---|\n| 1 | 2 |\n\n$$E=mc^2$$\n\ninline $x^2$'} />,
    );
    expect(screen.getByRole('table')).toBeInTheDocument();
    expect(container.querySelectorAll('.katex').length).toBeGreaterThanOrEqual(2);
  });

  it.each([
    ['https://example.com/a', true],
    ['mailto:ada@example.com', true],
    ['xmpp:ada@example.com', false],
  ])('a click on %s never navigates the page and opens only web and mail addresses', (href, opened) => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    renderWithProviders(<MarkdownContent content={`[link](${href})`} />);
    const link = screen.getByRole('link', { name: 'link' });
    const event = new MouseEvent('click', { bubbles: true, cancelable: true });
    fireEvent(link, event);
    expect(event.defaultPrevented).toBe(true);
    return Promise.resolve().then(() => expect(open.mock.calls.length > 0).toBe(opened));
  });

  describe('in the desktop shell, where the system opens what leaves the page', () => {
    beforeEach(() => {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      window.__VORENDALE_IPC__ = {
        invoke: (cmd) => Promise.reject(new Error(cmd === 'opener:open_url' ? 'No browser is set' : 'refused')),
      };
      vi.spyOn(globalThis, 'fetch').mockImplementation(
        async () => new Response(JSON.stringify({ success: false, error: 'No file manager is set' })),
      );
    });
    afterEach(() => delete window.__VORENDALE_IPC__);

    it.each([
      [
        'a link',
        '[the paper](https://example.com/a)',
        'the paper',
        'Could not open https://example.com/a: No browser is set',
      ],
      [
        'a path card',
        '文件已保存到：~/Documents/review.pdf',
        'Open in Folder',
        'Could not open Documents: No file manager is set',
      ],
    ])('%s that fails to open says why where it was clicked, until dismissed', async (_, content, name, text) => {
      const open = vi.spyOn(window, 'open').mockImplementation(() => null);
      renderWithProviders(<MarkdownContent content={content} />);
      fireEvent.click(screen.getByRole(name === 'the paper' ? 'link' : 'button', { name }));
      expect(await screen.findByRole('alert')).toHaveTextContent(text);
      expect(open).not.toHaveBeenCalled();
      fireEvent.click(screen.getByRole('button', { name: 'Close' }));
      expect(screen.queryByRole('alert')).toBeNull();
    });
  });

  it.each(placements)('empties links with other schemes in %s', (_, place) => {
    renderWithProviders(<MarkdownContent content={place('[x](javascript:alert(1))')} />);
    expect(screen.getByText('x').getAttribute('href') ?? '').toBe('');
  });

  it('draws one card per path above the remaining text', () => {
    renderWithProviders(<MarkdownContent content={'All done.\n文件已保存到：~/Documents/综述.pdf。'} />);
    expect(screen.getByText('综述.pdf')).toBeInTheDocument();
    expect(screen.getByTitle('~/Documents/综述.pdf')).toHaveTextContent('~/Documents/综述.pdf');
    expect(screen.getByRole('button', { name: 'Open in Folder' })).toBeInTheDocument();
    expect(screen.queryByText(/文件已保存到/)).toBeNull();
    expect(screen.getByText('All done.')).toBeInTheDocument();
  });
});

describe('MarkdownContent under a frame budget', () => {
  it('formats while the frame has room, shows the rest as plain text, and formats it in later frames', async () => {
    // The clock moves 5 ms at each reading, so a formatting costs 5 ms: a 6 ms frame has room for two.
    let now = 0;
    const budget = frameFormatBudget(6, () => (now += 5));
    const texts = ['one', 'two', 'three', 'four', 'five'].map((word) => `**${word}** and more`);
    const { container } = renderWithProviders(
      <FormatBudgetContext.Provider value={budget}>
        {texts.map((text) => (
          <MarkdownContent key={text} content={text} />
        ))}
      </FormatBudgetContext.Provider>,
    );
    expect([...container.querySelectorAll('strong')].map((e) => e.textContent)).toEqual(['one', 'two']);
    expect([...container.querySelectorAll('.markdown-plain')].map((e) => e.textContent)).toEqual(texts.slice(2));
    await waitFor(() => expect(container.querySelectorAll('strong')).toHaveLength(5));
    expect(container.querySelector('.markdown-plain')).toBeNull();
  });

  it('always has room for the first text of a frame, however long it takes', () => {
    const frames: (() => void)[] = [];
    let now = 0;
    const budget = frameFormatBudget(
      6,
      () => now,
      (next) => frames.push(next),
    );
    expect(budget.hasRoom()).toBe(true);
    budget.spend(() => (now += 40));
    expect(budget.hasRoom()).toBe(false);
    expect(frames).toHaveLength(1);
    frames.shift()!();
    expect(budget.hasRoom()).toBe(true);
  });
});

describe('withGfmIfSupported', () => {
  it('keeps GFM first when supported and drops it with one warning otherwise', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const gfm = () => undefined;
    const math = () => undefined;
    expect(withGfmIfSupported(gfm, [math], true)).toEqual([gfm, math]);
    expect(withGfmIfSupported(gfm, [math], false)).toEqual([math]);
    expect(withGfmIfSupported(gfm, [math], false)).toEqual([math]);
    expect(warn).toHaveBeenCalledTimes(1);
  });
});
