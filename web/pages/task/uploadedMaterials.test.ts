import type { AgentMessage, Attachment } from '../../agent/events';
import { readTextFile } from '../../shell/fs';
import type { Artifact } from './artifacts';
import { sharedParentFolder, uploadedMaterials, withUploadedText } from './uploadedMaterials';

vi.mock('../../shell/fs', () => ({ readTextFile: vi.fn() }));

const file = (id: string, fields: Partial<Attachment>): Attachment => ({
  id,
  type: 'file',
  name: id,
  data: '',
  mimeType: '',
  ...fields,
});
const user = (...attachments: Attachment[]): AgentMessage => ({ type: 'user', content: 'q', attachments });

describe('uploaded materials', () => {
  it('lists attachments with a path or a path as data, each once, with a kind by extension', () => {
    const messages: AgentMessage[] = [
      user(
        file('a', { name: 'Paper.PDF', path: '/home/u/up/Paper.PDF' }),
        file('b', { name: 'notes.md', data: '/home/u/up/notes.md' }),
        file('c', { name: 'inline.txt', data: 'data:text/plain;base64,eA==' }),
        file('d', { name: 'remote.csv', data: 'https://example.org/remote.csv' }),
        file('e', { name: 'pic.png', type: 'image', data: 'data:image/png;base64,iV', path: '/home/u/up/pic.png' }),
      ),
      { type: 'text', content: 'ignored', attachments: [file('f', { path: '/home/u/x.md' })] },
      user(
        file('g', { path: '/HOME/U/UP/paper.pdf' }),
        file('h', { path: '\\home\\u\\up\\notes.md' }),
        file('i', { name: 'table', path: '/home/u/up/table?x=1.json' }),
      ),
    ];
    expect(uploadedMaterials(messages)).toEqual([
      { id: 'a', name: 'Paper.PDF', type: 'pdf', path: '/home/u/up/Paper.PDF' },
      { id: 'b', name: 'notes.md', type: 'markdown', path: '/home/u/up/notes.md' },
      { id: 'e', name: 'pic.png', type: 'image', path: '/home/u/up/pic.png', content: 'data:image/png;base64,iV' },
      { id: 'i', name: 'table', type: 'text', path: '/home/u/up/table?x=1.json' },
    ]);
  });

  it('finds the one folder all entries share', () => {
    const at = (path: string): Artifact => ({ id: path, name: path, type: 'text', path });
    expect(sharedParentFolder([at('/u/a.md'), at('/u/b.pdf')])).toBe('/u');
    expect(sharedParentFolder([at('/u/a.md'), at('/v/b.pdf')])).toBeNull();
    expect(sharedParentFolder([])).toBeNull();
  });
});

describe('the text of an uploaded entry', () => {
  const entry = (path: string, type = 'markdown'): Artifact => ({ id: 'x', name: 'x', type, path });
  beforeEach(() => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });

  it('is read through the shell for a local path and fetched for an address', async () => {
    vi.mocked(readTextFile).mockResolvedValue('# local');
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('remote text'));
    expect(await withUploadedText(entry('/home/u/a.md'))).toMatchObject({ content: '# local' });
    expect(await withUploadedText(entry('//example.org/a.md'))).toMatchObject({ content: 'remote text' });
    expect(String(fetchSpy.mock.calls[0][0])).toBe('https://example.org/a.md');
  });

  it('is left alone for other kinds and for entries that have content', async () => {
    vi.mocked(readTextFile).mockClear();
    const pdf = entry('/home/u/a.pdf', 'pdf');
    const withContent = { ...entry('/home/u/a.md'), content: 'kept' };
    expect(await withUploadedText(pdf)).toBe(pdf);
    expect(await withUploadedText(withContent)).toBe(withContent);
    expect(readTextFile).not.toHaveBeenCalled();
  });

  it('logs a failure and keeps the entry without content', async () => {
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('', { status: 404, statusText: 'Not Found' }));
    const remote = entry('https://example.org/gone.md');
    expect(await withUploadedText(remote)).toBe(remote);
    expect(console.error).toHaveBeenCalledWith(
      '[reviewable-files] Failed to hydrate artifact preview content:',
      new Error('Failed to fetch artifact content: 404 Not Found'),
    );
  });
});
