import { createSqliteHarness } from './sqliteHarness';

describe('the SQLite test harness', () => {
  it('binds $n by name, repeats a placeholder and maps values as the SQL store does', async () => {
    const { open } = createSqliteHarness();
    const db = await open();
    await db.execute('CREATE TABLE t (a, b, c, d, e, f)');
    expect(
      await db.execute('INSERT INTO t (a, b, c, d, e, f) VALUES ($1, $2, $3, $1, $4, $5)', [
        true,
        2.5,
        { x: 1 } as unknown as string,
        null,
        2 ** 40,
      ]),
    ).toEqual({ rowsAffected: 1, lastInsertId: 1 });
    expect(await db.select('SELECT a, b, c, d, e, f, typeof(a) AS ta, typeof(f) AS tf FROM t')).toEqual([
      { a: 1, b: 2.5, c: '{"x":1}', d: 1, e: null, f: 2 ** 40, ta: 'integer', tf: 'integer' },
    ]);
    await expect(db.select('SELECT $2', [1])).rejects.toThrow();
  });

  it.each([
    ['two statements', 'SELECT 1; SELECT 2', /more than one statement/],
    ['no statement', '  -- nothing', /no statement/],
    ['one statement and a comment', 'SELECT 1 AS one; -- done', null],
  ])('runs exactly one statement per call: %s', async (_, query, error) => {
    const db = await createSqliteHarness().open();
    for (const call of [db.execute(query), db.select(query)]) {
      if (error) await expect(call).rejects.toThrow(error);
      else await expect(call).resolves.toBeTruthy();
    }
  });
});
