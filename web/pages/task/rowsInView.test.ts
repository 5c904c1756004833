import { describe, expect, it } from 'vitest';
import { firstRowTop, rowsAtEnd, rowsInView, type ListRow } from './rowsInView';

/** Rows `from`..`to` with keys that follow their items (`k<index>`). */
const rows = (from: number, to: number): ListRow[] =>
  Array.from({ length: to - from + 1 }, (_, i) => ({ index: from + i, key: `k${from + i}` }));
const indexes = (list: ListRow[]) => list.map((row) => row.index);

describe('rowsInView', () => {
  it.each([
    // The view jumped to a new end, past everything drawn: only the rows in view are made.
    { name: 'a jump past the drawn rows', now: [30, 50], drawn: [0, 20], view: [40, 45], shown: [40, 45] },
    // The view moved a little: the rows drawn next to it stay, the new ones beyond it wait.
    { name: 'a small move', now: [8, 30], drawn: [0, 22], view: [16, 22], shown: [8, 22] },
    { name: 'a move up', now: [0, 20], drawn: [6, 28], view: [6, 12], shown: [6, 20] },
    // Nothing new: everything stays.
    { name: 'the same rows', now: [0, 20], drawn: [0, 20], view: [8, 12], shown: [0, 20] },
  ])('$name', ({ now, drawn, view, shown }) => {
    const drawing = rowsInView(rows(now[0], now[1]), rows(drawn[0], drawn[1]), {
      startIndex: view[0],
      endIndex: view[1],
    });
    expect(indexes(drawing)).toEqual(indexes(rows(shown[0], shown[1])));
  });

  it('keeps the rows one run: a drawn row past a row not drawn stays out', () => {
    const drawn = [...rows(10, 12), ...rows(20, 22)];
    expect(indexes(rowsInView(rows(5, 25), drawn, { startIndex: 13, endIndex: 15 }))).toEqual([10, 11, 12, 13, 14, 15]);
  });

  it('knows drawn rows by their keys, which follow their items when earlier ones are put in front', () => {
    // Two earlier items came in front: the drawn items now stand two places further, under the same keys.
    const drawn = rows(10, 20);
    const now = rows(4, 24).map((row) => ({ index: row.index, key: `k${row.index - 2}` }));
    expect(indexes(rowsInView(now, drawn, { startIndex: 18, endIndex: 20 }))).toEqual(indexes(rows(12, 22)));
  });

  it('draws every row when the view is not among them', () => {
    expect(indexes(rowsInView(rows(0, 10), [], { startIndex: 40, endIndex: 45 }))).toEqual(indexes(rows(0, 10)));
  });
});

describe('rowsAtEnd', () => {
  const span = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);
  it.each([
    // The view near the end: its rows stay, joined to the end's, so nothing is lost before it moves.
    { name: 'a view near the end', view: [40, 45], endStart: 52, count: 60, goes: true, drawn: span(32, 59) },
    // New rows pushed the end far past the view: only the end's rows, with the few above them.
    { name: 'new rows far below the view', view: [0, 10], endStart: 90, count: 100, goes: true, drawn: span(88, 99) },
    // Near enough for the overscans to meet: the rows between stay too.
    { name: 'a view a little above the end', view: [30, 36], endStart: 52, count: 60, goes: true, drawn: span(22, 59) },
    // A view far above the end with nothing new (the run has not added a row yet) keeps its rows.
    { name: 'a view far above, nothing new', view: [0, 10], endStart: 90, count: 100, goes: false, drawn: span(0, 18) },
    { name: 'a list shorter than the view', view: [0, 3], endStart: 0, count: 4, goes: true, drawn: span(0, 3) },
  ])('$name', ({ view, endStart, count, goes, drawn }) => {
    expect(rowsAtEnd({ startIndex: view[0], endIndex: view[1], overscan: 8, count }, endStart, goes, 2)).toEqual(drawn);
  });
});

describe('firstRowTop', () => {
  // Rows 0..9 measured 100 px apart from 120 px down (the items before the list take 120 px).
  const measured = Array.from({ length: 10 }, (_, index) => ({ index, start: 120 + index * 100 }));
  const reported = (shift: number, from = 4) =>
    measured.slice(from).map((row) => ({ ...row, start: row.start - shift }));
  it.each([
    ['nothing drawn', null, reported(0), 0],
    ['a row placed as measured', 3, reported(0), 300],
    // The rows in view are reported 150 px up while corrections wait for the wheel; a row drawn
    // earlier, outside them, moves with them.
    ['a row outside the rows in view, with corrections held', 2, reported(150), 50],
    ['a row in view, with corrections held', 5, reported(150), 350],
    ['a row the held corrections put above the list', 1, reported(8112), 0],
    ['a row no longer in the list', 12, reported(0), 0],
  ])('%s', (_, first, rows, top) => {
    expect(firstRowTop(first, rows, measured, 120)).toBe(top);
  });
});
