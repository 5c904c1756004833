import { createDocumentWriter } from './documentWriter';

const EMPTY = 'Prompt document content cannot be empty';

/** A file whose writes take the given time each, in the order they start; empty text is refused. */
function slowFile(delays: number[]) {
  const file = { text: 'original', writes: [] as string[] };
  const write = async (text: string) => {
    if (!text.trim()) throw new Error(EMPTY);
    file.writes.push(text);
    await new Promise((r) => setTimeout(r, delays.shift() ?? 0));
    file.text = text.trim();
    return text.trim();
  };
  return { file, write };
}

describe('createDocumentWriter', () => {
  it('ends the file and the field with the last text although earlier writes are slower', async () => {
    const { file, write } = slowFile([30, 10, 1]);
    const saved: string[] = [];
    const writer = createDocumentWriter({ write, saved: (t) => saved.push(t), failed: () => {} });
    for (const text of ['a', 'ab', 'abc', 'abcd']) writer.change(text, 'save');
    await writer.idle();
    expect(file.text).toBe('abcd');
    expect(file.writes).toEqual(['a', 'abcd']);
    expect(saved).toEqual(['a', 'abcd']);
    writer.change('abcde', 'save');
    await writer.idle();
    expect([file.text, saved.at(-1)]).toEqual(['abcde', 'abcde']);
  });

  it('writes nothing for an emptied editor and reports the failure with its label', async () => {
    const { file, write } = slowFile([5]);
    const saved: string[] = [];
    const failures: [string, string][] = [];
    const writer = createDocumentWriter({
      write,
      saved: (t) => saved.push(t),
      failed: (error, label) => failures.push([(error as Error).message, label]),
    });
    writer.change('kept', 'save');
    writer.change('   ', 'save');
    await writer.idle();
    writer.change('', 'reset');
    await writer.idle();
    expect(file.text).toBe('kept');
    expect(saved).toEqual(['kept']);
    expect(failures).toEqual([
      [EMPTY, 'save'],
      [EMPTY, 'reset'],
    ]);
  });
});
