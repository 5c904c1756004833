import type { Artifact } from './artifact';
import {
  applicationNameFor,
  badgeOf,
  hasCodeView,
  hasPreview,
  highlightLanguageOf,
  initialViewMode,
  isEditorCapable,
  previewBodyFor,
} from './decisions';

type Fields = Omit<Partial<Artifact>, 'data' | 'slides'> & {
  data?: readonly (readonly string[])[];
  slides?: readonly string[];
};
const a = (type: string, { data, slides, ...extra }: Fields = {}): Artifact => ({
  id: type,
  name: `file.${type}`,
  type,
  ...extra,
  ...(data && { data: data.map((row) => [...row]) }),
  ...(slides && { slides: [...slides] }),
});

describe('view modes', () => {
  it.each([
    // kind, fields, opens in, has code view, has preview
    ['code', { content: 'x = 1' }, 'code', true, false],
    ['json', {}, 'code', false, false],
    ['text', { content: 'hi' }, 'code', true, false],
    ['html', { content: '<p>' }, 'preview', true, true],
    ['html', {}, 'preview', false, true],
    ['markdown', { content: '# A' }, 'preview', true, true],
    ['markdown', {}, 'preview', false, false],
    ['pdf', { content: 'bytes', path: '/a.pdf' }, 'preview', false, true],
    ['image', { content: 'data:image/png;base64,AA' }, 'preview', false, true],
    ['csv', { content: 'a,b' }, 'preview', true, true],
    ['csv', { data: [['a']] }, 'preview', false, true],
    ['csv', { data: [] }, 'preview', false, false],
    ['document', {}, 'preview', false, false],
    ['presentation', { slides: ['<p>one</p>'] }, 'preview', false, true],
    ['font', { path: '/f.ttf' }, 'preview', false, true],
    ['websearch', { content: '[]' }, 'preview', true, true],
  ] as const)('%s with %o opens in %s (code view %s, preview %s)', (type, extra, mode, code, preview) => {
    const artifact = a(type, extra);
    expect([initialViewMode(artifact), hasCodeView(artifact), hasPreview(artifact)]).toEqual([mode, code, preview]);
  });
});

describe('the preview body', () => {
  it.each([
    ['html', { fileTooLarge: true, fileSize: 11 * 1024 * 1024 }, 'too-large'],
    ['markdown', { fileTooLarge: true, fileSize: 11 * 1024 * 1024 }, 'too-large'],
    ['csv', { fileTooLarge: true, fileSize: 11 * 1024 * 1024 }, 'too-large'],
    ['html', { fileTooLarge: true }, 'html'],
    ['html', {}, 'html'],
    ['markdown', { content: '# A' }, 'markdown'],
    ['markdown', {}, 'not-available'],
    ['csv', { content: 'a,b\n1,2' }, 'csv'],
    ['spreadsheet', { path: '/a.xlsx' }, 'spreadsheet'],
    ['presentation', { path: '/a.pptx', slides: ['x'] }, 'presentation'],
    ['presentation', { slides: ['x'] }, 'slides'],
    ['document', { path: '/a.docx' }, 'document'],
    ['document', {}, 'document-without-path'],
    ['pdf', {}, 'pdf'],
    ['audio', { path: '/a.mp3' }, 'audio'],
    ['video', { path: '/a.webm' }, 'video'],
    ['font', {}, 'font'],
    ['websearch', { content: '' }, 'websearch'],
    ['code', { content: 'x' }, 'not-available'],
  ] as const)('%s with %o draws %s', (type, extra, body) => {
    expect(previewBodyFor(a(type, extra))).toBe(body);
  });

  it.each(['code', 'jsx', 'css', 'json', 'text'])(
    'a too-large %s opens in the code view (its text was never read)',
    (type) => {
      const artifact = a(type, { fileTooLarge: true, fileSize: 20 * 1024 * 1024 });
      expect([initialViewMode(artifact), hasCodeView(artifact)]).toEqual(['code', false]);
    },
  );
});

describe('the header', () => {
  it.each([
    ['html', 'Browser'],
    ['presentation', 'Microsoft PowerPoint'],
    ['document', 'Microsoft Word'],
    ['spreadsheet', 'Microsoft Excel'],
    ['csv', 'Microsoft Excel'],
    ['pdf', 'Preview'],
    ['audio', 'Music Player'],
    ['video', 'Video Player'],
    ['image', 'Image Viewer'],
    ['font', 'Font Viewer'],
    ['code', undefined],
    ['websearch', undefined],
  ])('%s opens with %s', (type, name) => {
    expect(applicationNameFor(a(type))).toBe(name);
  });

  it.each([
    [{ type: 'markdown', name: 'notes' }, true],
    [{ type: 'text', name: 'Dockerfile' }, true],
    [{ type: 'html', name: 'page.vue' }, true],
    [{ type: 'html', name: 'index.html' }, true],
    [{ type: 'pdf', name: 'paper.pdf' }, false],
    [{ type: 'image', name: 'a.png' }, false],
  ])('%o is editor-capable: %s', (fields, capable) => {
    expect(isEditorCapable({ id: 'x', ...fields })).toBe(capable);
  });

  it.each([
    ['report.PDF', 'pdf', 'PDF'],
    ['Makefile', 'code', 'code'],
    ['Search: perovskite', 'websearch', 'websearch'],
  ])('%s shows the badge %s', (name, type, badge) => {
    expect(badgeOf({ id: name, name, type })).toBe(badge);
  });

  it.each([
    ['app.tsx', 'typescript'],
    ['main.rs', 'rust'],
    ['x.hpp', 'cpp'],
    ['page.htm', 'html'],
    ['Cargo.toml', 'toml'],
    ['run.zsh', 'bash'],
    ['notes.txt', 'plaintext'],
    ['Makefile', 'plaintext'],
  ])('%s is highlighted as %s', (name, language) => {
    expect(highlightLanguageOf(name)).toBe(language);
  });
});
