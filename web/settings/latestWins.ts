/**
 * Runs writes one at a time in call order. A write that a newer one has overtaken before it started is
 * skipped, and a running write can ask whether it is still the latest, so the stored result is always
 * that of the latest call and never of an older one finishing last.
 */
export function createLatestWinsQueue() {
  let chain: Promise<void> = Promise.resolve();
  let latest = 0;
  return function enqueue(write: (isLatest: () => boolean) => Promise<void>): Promise<void> {
    const ticket = ++latest;
    const isLatest = () => ticket === latest;
    const run = chain.then(() => (isLatest() ? write(isLatest) : undefined));
    chain = run.catch(() => undefined);
    return run;
  };
}
