import { MAX_TEXT_BYTES, loadWorkingFile, workingFileKind, workingFileLoader } from './workingFiles';

type Reply = { status?: number; body?: unknown } | 'fail';

/** A fake local API server: each path answers with its reply; the requested paths are recorded. */
function fakeFiles(replies: Record<string, Reply>) {
  const calls: string[] = [];
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const path = new URL(String(input)).pathname;
    calls.push(path);
    const reply = replies[path];
    if (!reply || reply === 'fail') throw new TypeError('Failed to fetch');
    return new Response(JSON.stringify(reply.body ?? {}), { status: reply.status ?? 200 });
  });
  return calls;
}

describe('working files', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));

  it.each([
    ['song.MP3', 'audio'],
    ['clip.3gp', 'video'],
    ['font.woff2', 'font'],
    ['favicon.ico', 'image'],
    ['App.tsx', 'jsx'],
    ['style.less', 'css'],
    ['deck.pptx', 'presentation'],
    ['main.rs', 'code'],
    ['Makefile', 'code'],
    ['notes.', 'text'],
  ])('%s is %s', (name, kind) => expect(workingFileKind(name)).toBe(kind));

  const ok = (body: unknown): Reply => ({ body });
  it.each<[string, Reply, Reply | undefined, object, string[]]>([
    [
      'a file of exactly 10 MiB is read',
      ok({ exists: true, size: MAX_TEXT_BYTES }),
      ok({ success: true, content: 'big' }),
      { content: 'big', fileSize: MAX_TEXT_BYTES },
      ['/files/stat', '/files/read'],
    ],
    [
      'one byte more is too large and not read',
      ok({ exists: true, size: MAX_TEXT_BYTES + 1 }),
      undefined,
      { fileSize: MAX_TEXT_BYTES + 1, fileTooLarge: true },
      ['/files/stat'],
    ],
    [
      'a missing file has no size; its read fails',
      ok({ exists: false }),
      { status: 404, body: { success: false, error: 'File not found' } },
      {},
      ['/files/stat', '/files/read'],
    ],
    [
      'a failed stat still reads',
      'fail',
      ok({ success: true, content: 'x' }),
      { content: 'x' },
      ['/files/stat', '/files/read'],
    ],
    [
      'a failed read gives no content',
      ok({ exists: true, size: 3 }),
      'fail',
      { fileSize: 3 },
      ['/files/stat', '/files/read'],
    ],
  ])('%s', async (_, stat, read, expected, requested) => {
    const calls = fakeFiles({ '/files/stat': stat, ...(read ? { '/files/read': read } : {}) });
    const artifact = await loadWorkingFile('/home/u/notes.md', 'notes.md');
    expect(artifact).toEqual({
      id: '/home/u/notes.md',
      name: 'notes.md',
      type: 'markdown',
      path: '/home/u/notes.md',
      ...expected,
    });
    expect(calls).toEqual(requested);
  });

  it('hands files the preview shows by themselves over without a request', async () => {
    const calls = fakeFiles({});
    expect(await loadWorkingFile('/home/u/paper.pdf', 'paper.pdf')).toEqual({
      id: '/home/u/paper.pdf',
      name: 'paper.pdf',
      type: 'pdf',
      path: '/home/u/paper.pdf',
    });
    expect(calls).toEqual([]);
  });

  it('aborts an earlier load, which hands nothing over', async () => {
    const signals: AbortSignal[] = [];
    vi.spyOn(globalThis, 'fetch').mockImplementation((input, init) => {
      const path = new URL(String(input)).pathname;
      if (path === '/files/read')
        return Promise.resolve(new Response(JSON.stringify({ success: true, content: 'second' })));
      signals.push(init!.signal!);
      if (signals.length > 1) return Promise.resolve(new Response(JSON.stringify({ exists: true, size: 6 })));
      return new Promise((_, reject) =>
        init!.signal!.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
      );
    });
    const loader = workingFileLoader();
    const first = loader.load('/home/u/a.txt', 'a.txt');
    const second = loader.load('/home/u/b.txt', 'b.txt');
    expect(await first).toBeNull();
    expect(await second).toMatchObject({ name: 'b.txt', type: 'code', content: 'second', fileSize: 6 });
    expect(signals[0].aborted).toBe(true);
    expect(console.error).not.toHaveBeenCalled();
  });
});
