import {
  CONTENT_PLACEHOLDERS as P,
  classifyContent,
  contentPlaceholderFor,
  extractContent,
  iconOf,
  previewKindOf,
  sizeText,
} from './fileKinds';

describe('content and content type of a new file', () => {
  // [media type, name, placeholder (null: the file's text), content type]
  it.each([
    ['text/plain', 'report.pdf', null, 'pdf'],
    ['application/pdf', 'report.pdf', P.pdf, 'pdf'],
    ['', 'scan.PDF', P.pdf, 'pdf'],
    ['text/csv', 'table.csv', null, 'text'],
    ['', 'table.csv', P.unsupported, 'other'],
    ['application/vnd.openxmlformats-officedocument.wordprocessingml.document', 'a.docx', P.word, 'word'],
    ['', 'old.doc', P.word, 'word'],
    ['application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', 'b.xlsx', P.excel, 'excel'],
    ['application/vnd.openxmlformats-officedocument.presentationml.presentation', 'c.pptx', P.ppt, 'ppt'],
    ['image/png', 'd.png', P.image, 'image'],
    ['', 'd.png', P.unsupported, 'other'],
    ['', 'notes.MD', null, 'text'],
    ['text/markdown', 'notes', null, 'text'],
    ['application/octet-stream', 'blob.bin', P.unsupported, 'other'],
  ])('%j %j', (type, name, placeholder, contentType) => {
    expect(contentPlaceholderFor(type, name)).toBe(placeholder);
    expect(classifyContent(type, name)).toBe(contentType);
  });

  it('reads the text of a text file as UTF-8', async () => {
    const file = new File(['第一行\nline two'], 'notes.txt', { type: 'text/plain' });
    expect(await extractContent(file)).toBe('第一行\nline two');
    expect(await extractContent(new File(['%PDF'], 'x.pdf', { type: 'application/pdf' }))).toBe(P.pdf);
  });
});

describe('sizeText', () => {
  it.each([
    [0, '0 B'],
    [1, '1 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '1.5 KB'],
    [1048576, '1 MB'],
    [1234567, '1.18 MB'],
    [5 * 1024 ** 3, '5 GB'],
    [3 * 1024 ** 4, '3072 GB'],
  ])('%d bytes → %s', (size, text) => {
    expect(sizeText(size)).toBe(text);
  });
});

describe('iconOf', () => {
  it.each([
    ['link', 'https://x.pdf', 'text/uri-list', 'link', 'cyan'],
    ['other', 'photo.JPG', '', 'image', 'blue'],
    ['image', 'x', 'image/webp', 'image', 'blue'],
    ['pdf', 'a.pdf', '', 'document', 'red'],
    ['text', 'a.txt', 'application/pdf', 'document', 'red'],
    ['other', 'a.csv', 'text/csv', 'sheet', 'green'],
    ['word', 'a.docx', '', 'document', 'blue'],
    ['ppt', 'a.pptx', '', 'slides', 'orange'],
    ['text', 'conf.yaml', '', 'code', 'purple'],
    ['other', 'archive.zip', 'application/zip', 'file', 'plain'],
  ])('%s %j %j → %s %s', (contentType, filename, fileType, name, tone) => {
    expect(iconOf({ content_type: contentType, filename, file_type: fileType })).toEqual({ name, tone });
  });
});

describe('previewKindOf', () => {
  it.each([
    ['image', 'image'],
    ['pdf', 'pdf'],
    ['word', 'document'],
    ['excel', 'spreadsheet'],
    ['ppt', 'presentation'],
    ['text', 'text'],
    ['link', 'text'],
    ['other', 'text'],
  ])('%s → %s', (contentType, kind) => {
    expect(previewKindOf(contentType)).toBe(kind);
  });
});
