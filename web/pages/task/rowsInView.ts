// Which rows of the windowed conversation a drawing shows.
import { defaultRangeExtractor, type Range } from '@tanstack/react-virtual';

/** A row of the windowed list: where it stands, and the key its item keeps. */
export interface ListRow {
  index: number;
  key: string | number | bigint;
}

/** The first and last rows a drawing must show: those in view, and any it should have ready beyond them. */
export interface ViewRange {
  startIndex: number;
  endIndex: number;
}

/**
 * The rows a drawing that the run did not ask for shows while the view follows a run's end (the view
 * moved to a new end, an item was measured): those in `view`, and next to them the rows drawn already.
 * The other rows come in the deferred drawing: made all at once, with the ones in view, a jump of the
 * view to a stream's new end made 20-odd items in one frame. The rows stay one run, without a hole, as
 * the list lays them out one after another.
 */
export function rowsInView<Row extends ListRow>(rows: Row[], drawn: readonly ListRow[], view: ViewRange): Row[] {
  let first = rows.findIndex((row) => row.index >= view.startIndex);
  let last = first;
  while (last + 1 < rows.length && rows[last + 1].index <= view.endIndex) last++;
  if (first < 0 || rows[first].index > view.endIndex) return rows;
  const wasDrawn = new Set(drawn.map((row) => row.key));
  while (first > 0 && wasDrawn.has(rows[first - 1].key)) first--;
  while (last < rows.length - 1 && wasDrawn.has(rows[last + 1].key)) last++;
  return rows.slice(first, last + 1);
}

/**
 * The rows a drawing makes while the view follows a run's end, before the view moves there: from
 * `endStart` (the first row in view once the view is at the end) to the last row, with `above` rows
 * above them, and the rows of `range` (the view now) when the two join (their overscans meet). Drawn
 * where the view was, a run's drawing made rows thrown away as soon as it was shown, and the rows at
 * the new end came after the view had moved there: a frame of empty conversation, then one drawing
 * making twenty-odd items at once. With `goes` false (no new rows, and the view is not at the end)
 * the view stays where it is, and so do its rows.
 */
export function rowsAtEnd(range: Range, endStart: number, goes: boolean, above: number): number[] {
  if (!goes) return defaultRangeExtractor(range);
  const { startIndex, endIndex, overscan, count } = range;
  const atEnd = Math.max(0, endStart - above);
  const joins = endIndex + overscan >= endStart - overscan;
  const first = joins ? Math.min(Math.max(0, startIndex - overscan), atEnd) : atEnd;
  return Array.from({ length: count - first }, (_, i) => first + i);
}

/** A row where the list places it: its index, and where it begins. */
export interface PlacedRow {
  index: number;
  start: number;
}

/**
 * Where the drawn row `first` begins below the list's own top, as the list reckons it now. While the
 * user's wheel turns, the list holds back its corrections of the view (rows above it measured taller or
 * shorter than their estimate) and reports the rows in view (`rows`) shifted by them against their
 * measured places (`measured`), until the wheel rests; the drawn rows keep their place on the screen
 * only if they begin where the rows in view are reported. At the conversation's top the shift can put
 * the first row above the list, where no padding places it: the padding was dropped, the rows stayed
 * where the last drawing had left them, and the view showed none of them. They begin at the list's top
 * instead until the correction is made.
 */
export function firstRowTop(
  first: number | null,
  rows: readonly PlacedRow[],
  measured: readonly PlacedRow[],
  scrollMargin: number,
): number {
  const place = first === null ? undefined : measured[first];
  if (!place) return 0;
  const shift = rows.length > 0 ? measured[rows[0].index].start - rows[0].start : 0;
  return Math.max(0, place.start - shift - scrollMargin);
}
