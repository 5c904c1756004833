import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { bytesToBase64 } from '../shell/base64';
import { renderWithProviders } from '../testing/renderWithProviders';
import type { Artifact } from './artifact';
import { ArtifactPreview, type ArtifactPreviewProps } from './ArtifactPreview';
import { loadSourceBytes, objectAddress } from './loadSource';
import { docx } from './testing/officeFiles';

/** The shell's file access over in-memory files: sizes may be given without the bytes. */
function installFiles(files: Record<string, { bytes?: Uint8Array; size?: number }>) {
  const reads: string[] = [];
  window.__VORENDALE_IPC__ = {
    async invoke(cmd: string, args: Record<string, unknown> = {}) {
      const file = files[String(args.path)];
      if (!file) throw `No such file: ${String(args.path)}`;
      if (cmd === 'fs:stat') return { size: file.size ?? file.bytes?.length ?? 0 };
      if (cmd === 'fs:read_file') {
        reads.push(String(args.path));
        return bytesToBase64(file.bytes ?? new Uint8Array(0));
      }
      throw new Error(`Unknown command: ${cmd}`);
    },
  };
  return reads;
}

/** The local API server: node check, opening files; every request is recorded. */
function fakeApi({ nodeAvailable = false } = {}) {
  const requests: { path: string; body?: unknown }[] = [];
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = String(input);
    if (url.startsWith('https://files.example/')) return new Response('gone', { status: 404, statusText: 'Not Found' });
    const path = new URL(url).pathname;
    requests.push({ path, body: init?.body ? JSON.parse(String(init.body)) : undefined });
    if (path === '/preview/node-available') return new Response(JSON.stringify({ available: nodeAvailable }));
    return new Response(JSON.stringify({ success: true }));
  });
  return requests;
}

const show = (props: ArtifactPreviewProps) => renderWithProviders(<ArtifactPreview {...props} />);

describe('ArtifactPreview', () => {
  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    delete window.__VORENDALE_IPC__;
  });

  it('asks the user to pick an artifact when none is selected', async () => {
    fakeApi();
    show({ artifact: null });
    expect(await screen.findByText('Select an artifact from the right panel to preview')).toBeVisible();
    expect(screen.getByText('Artifacts')).toBeVisible();
  });

  it('opens code in the code view with line numbers and copies it', async () => {
    fakeApi();
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    show({ artifact: { id: '/w/fit.py', name: 'fit.py', type: 'code', content: 'def fit():\n    return 1\n' } });
    const code = await screen.findByTestId('code-view');
    expect(code).toHaveAttribute('data-language', 'python');
    expect(Array.from(code.querySelectorAll('.line-number'), (n) => n.textContent)).toEqual(['  1', '  2', '  3']);
    expect(code.querySelector('.hljs-keyword')?.textContent).toBe('def');
    // Only a code view: a plain label, no switch.
    expect(screen.queryByRole('button', { name: 'Preview' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Copy' }));
    expect(writeText).toHaveBeenCalledWith('def fit():\n    return 1\n');
    expect(await screen.findByRole('button', { name: 'Copied' })).toBeVisible();
  });

  it('offers the preview/code switch for a page with content, and the Node.js notice when it cannot run live', async () => {
    fakeApi({ nodeAvailable: false });
    show({
      artifact: { id: 'i', name: 'index.html', type: 'html', content: '<h1>Hi</h1>' },
      onStartLivePreview: vi.fn(),
    });
    expect(await screen.findByText('Node.js is required')).toBeVisible();
    expect(screen.getByTestId('html-frame')).toHaveAttribute('sandbox', 'allow-scripts');
    expect(screen.queryByRole('button', { name: 'Live' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Code' }));
    expect(screen.getByTestId('code-view')).toHaveTextContent('<h1>Hi</h1>');
    expect(screen.queryByText('Node.js is required')).toBeNull();
  });

  it('offers the live mode only with a start action, and starts the server when it is chosen', async () => {
    fakeApi({ nodeAvailable: true });
    const start = vi.fn();
    const page: Artifact = { id: 'i', name: 'index.html', type: 'html', content: '<p>x</p>' };
    const { unmount } = show({ artifact: page });
    await waitFor(() => expect(screen.getByTestId('html-frame')).toBeVisible());
    expect(screen.queryByRole('button', { name: 'Live' })).toBeNull();
    unmount();
    show({ artifact: page, onStartLivePreview: start, livePanel: <p>the live panel</p> });
    await userEvent.click(await screen.findByRole('button', { name: 'Live' }));
    expect(start).toHaveBeenCalledOnce();
    expect(screen.getByText('the live panel')).toBeVisible();
  });

  it('shows a too-large file’s size and opens it with the system', async () => {
    const requests = fakeApi();
    const reads = installFiles({ '/w/scan.png': { size: 52_428_801 } });
    show({ artifact: { id: '/w/scan.png', name: 'scan.png', type: 'image', path: '/w/scan.png' } });
    const card = await screen.findByTestId('too-large-card');
    expect(card).toHaveTextContent('File size: 50.0 MB');
    expect(card).toHaveTextContent('This file is too large to preview in the app.');
    expect(reads).toEqual([]);
    await userEvent.click(within(card).getByRole('button', { name: 'Open in System App' }));
    await waitFor(() =>
      expect(requests).toContainEqual({ path: '/files/open', body: { path: '/w/scan.png', expandHome: true } }),
    );
  });

  it('reads a file of exactly the limit, and not one byte more', async () => {
    const reads = installFiles({ '/w/a.pdf': { size: 52_428_800 }, '/w/b.pdf': { size: 52_428_801 } });
    expect(await loadSourceBytes('/w/a.pdf', 'PDF')).toHaveProperty('bytes');
    expect(await loadSourceBytes('/w/b.pdf', 'PDF')).toEqual({ tooLarge: 52_428_801 });
    expect(reads).toEqual(['/w/a.pdf']);
  });

  it('reads an object address made by the page without fetching it, until it is released', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error('refused by the policy'));
    const { url, release } = objectAddress(new Uint8Array([37, 80, 68, 70]), 'application/pdf');
    expect(await loadSourceBytes(url, 'PDF')).toEqual({ bytes: new Uint8Array([37, 80, 68, 70]) });
    expect(fetchSpy).not.toHaveBeenCalled();
    release();
    await expect(loadSourceBytes(url, 'PDF')).rejects.toThrow('refused by the policy');
  });

  it('draws a document’s headings and paragraphs, and says when it has none', async () => {
    fakeApi();
    installFiles({
      '/w/report.docx': { bytes: docx([{ style: 'Heading1', runs: ['Findings'] }, { runs: ['Cells last longer.'] }]) },
      '/w/empty.docx': { bytes: docx([{ runs: [' '] }]) },
    });
    const { unmount } = show({ artifact: { id: 'r', name: 'report.docx', type: 'document', path: '/w/report.docx' } });
    expect(await screen.findByRole('heading', { level: 1, name: 'Findings' })).toBeVisible();
    expect(screen.getByText('2 paragraphs')).toBeVisible();
    unmount();
    show({ artifact: { id: 'e', name: 'empty.docx', type: 'document', path: '/w/empty.docx' } });
    expect(await screen.findByText('No content available')).toBeVisible();
    expect(screen.getByRole('button', { name: 'Open in Word' })).toBeVisible();
  });

  it.each([
    ['a PDF without a path', { id: 'p', name: 'a.pdf', type: 'pdf' }, 'No PDF file path available'],
    [
      'a remote document that is gone',
      { id: 'd', name: 'a.docx', type: 'document', path: 'https://files.example/a.docx' },
      'Failed to fetch DOCX: 404 Not Found',
    ],
  ])('shows the error card for %s', async (_, artifact, message) => {
    fakeApi();
    show({ artifact });
    expect(await screen.findByText(message)).toBeVisible();
  });

  it('shows Markdown front matter as a table above the body', async () => {
    fakeApi();
    show({
      artifact: {
        id: 'm',
        name: 'SKILL.md',
        type: 'markdown',
        content: `---\nname: lit-review\nsummary: ${'x'.repeat(120)}\n---\n# Review`,
      },
    });
    const table = await screen.findByTestId('front-matter');
    expect(within(table).getByText('lit-review')).toBeVisible();
    expect(screen.getByRole('heading', { name: 'Review' })).toBeVisible();
    await userEvent.click(within(table).getByRole('button', { name: 'Show more' }));
    expect(within(table).getByText('x'.repeat(120), { exact: false })).toBeVisible();
  });

  it('groups web search results into cards, the first one open', async () => {
    fakeApi();
    const content = JSON.stringify({
      queries: [
        { query: 'perovskite stability', results: [{ title: 'Review', url: 'https://a.example/r' }] },
        { query: 'tandem cells', results: [{ title: '', url: 'https://b.example/t' }] },
      ],
    });
    show({ artifact: { id: 'websearch-x', name: 'Search: x', type: 'websearch', content } });
    expect(await screen.findByText('2 searches · 2 results')).toBeVisible();
    expect(screen.getByText('Review')).toBeVisible();
    // A result without a title is named by its host.
    expect(screen.getAllByText('b.example')).toHaveLength(2);
  });
});
