import { sameRows } from './sameValues';

describe('sameRows', () => {
  const file = { id: 1, name: 'report.md', is_favorite: false, preview: null as string | null };
  it.each([
    ['the same rows read again', [file], [{ ...file }], true],
    ['no rows either time', [], [], true],
    ['a field changed', [file], [{ ...file, is_favorite: true }], false],
    ['a field set', [file], [{ ...file, preview: 'text' }], false],
    ['a row more', [file], [file, { ...file, id: 2 }], false],
    ['the rows in another order', [file, { ...file, id: 2 }], [{ ...file, id: 2 }, file], false],
  ])('%s', (_, a, b, same) => {
    expect(sameRows(a, b)).toBe(same);
  });
});
