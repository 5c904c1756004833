import { readArchive } from './archive';
import { DOCX_ERRORS, readDocxParagraphs } from './docx';
import { readPptx } from './pptx';
import { docx, pptx, withDeclaredSize, withoutLocalSizes, xlsx, zip } from './testing/officeFiles';
import { readWorkbook, readerVersion } from './workbook';

describe('documents', () => {
  it('reads headings by style, text across runs, and the first run’s bold and italic; blank paragraphs go', () => {
    const paragraphs = readDocxParagraphs(
      docx([
        { style: 'Title', runs: ['Annual ', 'report'] },
        { style: 'Heading2', runs: ['Method'] },
        { style: 'h3', runs: ['Detail'] },
        { style: 'Subtitle', runs: ['Draft'] },
        { runs: ['   '] },
        { runs: ['Plain ', 'words'], bold: true },
        { style: 'Quote', runs: ['Aside'], italic: true },
      ]),
    );
    expect(paragraphs.map(({ text, headingLevel, bold, italic }) => [text, headingLevel, bold, italic])).toEqual([
      ['Annual report', 1, false, false],
      ['Method', 2, false, false],
      ['Detail', 3, false, false],
      ['Draft', 1, false, false],
      ['Plain words', undefined, true, false],
      ['Aside', undefined, false, true],
    ]);
  });

  it('gives no paragraph when every one is empty', () => {
    expect(readDocxParagraphs(docx([{ runs: [''] }, { runs: [' '] }]))).toEqual([]);
  });

  it.each([
    ['a Word 97-2003 file', new Uint8Array([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]), DOCX_ERRORS.legacy],
    ['a text file', new TextEncoder().encode('just some text'), DOCX_ERRORS.notZip],
    ['an archive without the body', zip({ 'word/styles.xml': '<x/>' }), DOCX_ERRORS.missingDocument],
  ])('refuses %s with its text', (_, bytes, message) => {
    expect(() => readDocxParagraphs(bytes)).toThrow(message);
  });
});

describe('presentations', () => {
  const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47]);

  it('reads slides up to the first missing number, titles from the first text and pictures from relationships', () => {
    const { slides, media } = readPptx(
      pptx(
        [
          { texts: ['Results', ' Growth 12% ', '', 'Costs down'], picture: 'image1.png' },
          { texts: ['', 'Only content'] },
          null,
          { texts: ['Never read'] },
        ],
        { 'image1.png': png },
      ),
    );
    expect(slides).toEqual([
      { number: 1, title: 'Results', lines: ['Growth 12%', 'Costs down'], picture: 'image1.png' },
      { number: 2, title: 'Slide 2', lines: ['Only content'], picture: undefined },
    ]);
    expect([...media.keys()]).toEqual(['image1.png']);
  });

  it.each([
    ['no presentation part', zip({ 'ppt/slides/slide1.xml': '<x/>' }), 'Invalid PPTX: missing presentation.xml'],
    ['no slide', pptx([]), 'No slides found in PPTX file'],
  ])('fails with %s', (_, bytes, message) => {
    expect(() => readPptx(bytes)).toThrow(message);
  });
});

describe('workbooks', () => {
  it('uses the pinned reader', () => {
    expect(readerVersion).toBe('0.20.3');
  });

  it('reads every sheet in order with empty cells as empty text', () => {
    const book = xlsx({ Scores: [['Name', 'Score'], ['Ada', 42], ['Bob']], Notes: [] });
    expect(readWorkbook(book)).toEqual([
      {
        name: 'Scores',
        rows: [
          ['Name', 'Score'],
          ['Ada', '42'],
          ['Bob', ''],
        ],
      },
      { name: 'Notes', rows: [] },
    ]);
  });

  it('reads a workbook the reader rejects once its entries are re-packed', () => {
    expect(readWorkbook(withoutLocalSizes(xlsx({ Data: [['a', 'b']] })))).toEqual([
      { name: 'Data', rows: [['a', 'b']] },
    ]);
  });

  it('reports the reader’s first error when the re-packed archive fails too', () => {
    const broken = new Uint8Array([0x50, 0x4b, 0x03, 0x04, ...new Array(60).fill(7)]);
    let first = '';
    try {
      readWorkbook(broken);
    } catch (error) {
      first = (error as Error).message;
    }
    expect(first).not.toBe('');
    // The re-pack's own failure ("Invalid ZIP archive: ...") is not the one reported.
    expect(first).not.toMatch(/Invalid ZIP archive/);
  });
});

describe('archive limits', () => {
  const limits = { entries: 3, inflatedBytes: 64 * 1024 };
  const zeros = (n: number) => new Uint8Array(n);

  it.each([
    ['too many entries', zip({ a: 'a', b: 'b', c: 'c', d: 'd' }), 'more than 3 entries'],
    ['declared sizes past the limit', zip({ a: zeros(40_000), b: zeros(40_000) }), 'inflates to more than'],
    [
      'a bomb that declares a small size',
      withDeclaredSize(zip({ a: zeros(1024 * 1024) }), 100),
      'inflates to more than',
    ],
  ])('refuses %s', (_, bytes, message) => {
    expect(() => readArchive(bytes, limits)).toThrow(message);
  });

  it('reads an archive within the limits, folders left out', () => {
    const entries = readArchive(zip({ 'a/': new Uint8Array(0), 'a/b.txt': 'hello' }), limits);
    expect([...entries.keys()]).toEqual(['a/b.txt']);
    expect(new TextDecoder().decode(entries.get('a/b.txt'))).toBe('hello');
  });

  it('refuses a damaged archive with a message instead of crashing', () => {
    expect(() => readArchive(new TextEncoder().encode('PK not really'))).toThrow(/Invalid ZIP archive/);
  });
});
