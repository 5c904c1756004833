// Comparisons of values read or made again: whether a new one shows the same as the one held.

/** Lists of the same length whose elements are the same, pair by pair (`same`, by default `Object.is`). */
export const sameList = <T>(a: readonly T[], b: readonly T[], same: (x: T, y: T) => boolean = Object.is) =>
  a.length === b.length && a.every((x, i) => same(x, b[i]));

/** Flat records with the same fields holding the same values. */
function sameFields<Row extends object>(a: Row, b: Row): boolean {
  const fields = Object.keys(a) as (keyof Row)[];
  return fields.length === Object.keys(b).length && fields.every((field) => a[field] === b[field]);
}

/** Lists of flat records holding the same values, field by field, in the same order: two readings of one table. */
export const sameRows = <Row extends object>(a: readonly Row[], b: readonly Row[]) => sameList(a, b, sameFields);
