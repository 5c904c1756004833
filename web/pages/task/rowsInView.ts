// Which rows of the windowed conversation a drawing shows.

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
