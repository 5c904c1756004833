import type { KnowledgeDocRecord } from '../../data/types';
import { knowledgeDocsToFiles, type DocFileDeps } from './knowledgeDocFiles';

const doc = (fields: Partial<KnowledgeDocRecord>): KnowledgeDocRecord => ({
  id: 1,
  filename: 'a.pdf',
  file_type: 'application/pdf',
  file_path: '1_a.pdf',
  file_size: 4,
  content: null,
  content_type: 'pdf',
  file_data: null,
  created_at: '2026-12-14T07:00:00.000Z',
  updated_at: '2026-12-14T07:00:00.000Z',
  ...fields,
});

const link = doc({
  filename: 'Example',
  file_type: 'text/uri-list',
  file_path: 'https://example.com/',
  file_size: 0,
  content: 'https://example.com/\n\nTitle: Example\n\nDescription: d',
  content_type: 'link',
});

const deps = (desktop: boolean, files: Record<string, string> = {}): DocFileDeps => ({
  desktop,
  storage: { resolveFile: async (name) => (name.includes('/') ? null : `/home/ada/.vorendale/knowledge/${name}`) },
  readFile: async (path) => {
    if (!(path in files)) throw new Error(`No such file: ${path}`);
    return new TextEncoder().encode(files[path]);
  },
});

const described = async (files: File[]) => Promise.all(files.map(async (f) => [f.name, f.type, await f.text()]));

describe('knowledgeDocsToFiles', () => {
  it('makes a link a text file of its stored text, and reads documents from the knowledge folder', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const files = await knowledgeDocsToFiles(
      [link, doc({}), doc({ filename: 'gone.pdf', file_path: '2_gone.pdf' }), doc({ file_path: '../x' })],
      deps(true, { '/home/ada/.vorendale/knowledge/1_a.pdf': '%PDF' }),
    );
    expect(await described(files)).toEqual([
      ['Example.txt', 'text/plain', link.content],
      ['a.pdf', 'application/pdf', '%PDF'],
    ]);
    expect(console.error).toHaveBeenCalledWith(
      '[ChatInput] Failed to convert knowledge doc gone.pdf:',
      expect.any(Error),
    );
  });

  it('decodes the row bytes in a browser and skips a row without them', async () => {
    const files = await knowledgeDocsToFiles(
      [doc({ file_data: btoa('%PDF-1.7') }), doc({ filename: 'empty.pdf' }), doc({ ...link, content: null })],
      deps(false),
    );
    expect(await described(files)).toEqual([
      ['a.pdf', 'application/pdf', '%PDF-1.7'],
      ['Example.txt', 'text/plain', 'https://example.com/'],
    ]);
  });
});
