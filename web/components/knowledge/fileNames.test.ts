import { cleanFileName, isStoredFileName, storedFileName } from './fileNames';

const NOW = 1765700000123;
const bytes = (text: string) => new TextEncoder().encode(text).length;
const isWellFormed = (text: string) =>
  new TextDecoder('utf-8', { fatal: true }).decode(new TextEncoder().encode(text)) === text;

describe('cleanFileName', () => {
  it.each([
    ['Report: Q3?.pdf', 'Report_ Q3_.pdf'],
    ['Papers/2024/x.pdf', 'Papers_2024_x.pdf'],
    ['a\\b*c"d<e>f|g.txt', 'a_b_c_d_e_f_g.txt'],
    ['tab\there\u007f.md', 'tab_here_.md'],
    ['  many   spaces\u3000here .txt ', 'many spaces here .txt'],
    ['notes...final..md', 'notes.final.md'],
    ['..hidden', 'hidden'],
    ['.....', 'untitled'],
    ['   ', 'untitled'],
    ['. . .', '. .'],
    ['Cafe\u0301.txt', 'Café.txt'],
  ])('%j becomes %j', (name, cleaned) => {
    expect(cleanFileName(name)).toBe(cleaned);
  });
});

describe('storedFileName', () => {
  it('prefixes the time in milliseconds', () => {
    expect(storedFileName('Report: Q3?.pdf', NOW)).toBe(`${NOW}_Report_ Q3_.pdf`);
  });

  it.each([
    ['300 ASCII characters', 'a'.repeat(300) + '.pdf'],
    ['120 CJK characters', '研'.repeat(120) + '.docx'],
    ['an emoji at the cut', '研'.repeat(77) + 'x😀😀😀😀.txt'],
    ['no extension', '研'.repeat(200)],
  ])('%s: at most 255 bytes, valid UTF-8, extension kept', (_label, name) => {
    const stored = storedFileName(name, NOW);
    expect(bytes(stored)).toBeLessThanOrEqual(255);
    expect(bytes(stored)).toBeGreaterThan(250);
    expect(isWellFormed(stored)).toBe(true);
    const dot = name.lastIndexOf('.');
    if (dot > 0) expect(stored.endsWith(name.slice(dot))).toBe(true);
    expect(stored.startsWith(`${NOW}_`)).toBe(true);
  });

  it('leaves a name within the limit whole', () => {
    const name = 'b'.repeat(255 - `${NOW}_`.length - 4) + '.pdf';
    expect(storedFileName(name, NOW)).toBe(`${NOW}_${name}`);
  });
});

describe('isStoredFileName', () => {
  it.each([
    ['1765700000123_a.pdf', true],
    ['. .', true],
    ['', false],
    ['.', false],
    ['..', false],
    ['../secrets', false],
    ['a/b', false],
    ['https://example.com/../x', false],
    ['a\0b', false],
  ])('%j → %s', (name, ok) => {
    expect(isStoredFileName(name)).toBe(ok);
  });
});
