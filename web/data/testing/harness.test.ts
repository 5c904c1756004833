import { createSqliteHarness } from './sqliteHarness';

describe('the SQLite test harness', () => {
  it('binds $n by name, repeats a placeholder and maps values as the SQL store does', async () => {
    const { open } = createSqliteHarness();
    const db = await open();
    await db.execute('CREATE TABLE t (a, b, c, d, e)');
    await db.execute('INSERT INTO t (a, b, c, d, e) VALUES ($1, $2, $3, $1, $4)', [
      true,
      2.5,
      { x: 1 } as unknown as string,
      null,
    ]);
    expect(await db.select('SELECT a, b, c, d, e, typeof(a) AS ta FROM t')).toEqual([
      { a: 1, b: 2.5, c: '{"x":1}', d: 1, e: null, ta: 'integer' },
    ]);
    await expect(db.select('SELECT $2', [1])).rejects.toThrow();
  });
});
