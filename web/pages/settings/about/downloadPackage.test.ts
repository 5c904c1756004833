import { downloadPackage, type DownloadDeps, INVALID_NAME, MISSING_URL, INVALID_URL } from './downloadPackage';
import type { Release } from './releaseCheck';
import type { DownloadProgress } from './versions';

const FAILED = 'Download failed, please try again';
const release: Release = {
  package_version: '1.7.0',
  package_name: 'Vorendale-1.7.0.dmg',
  package_size: 0,
  package_download_url: ' https://releases.pellucast.com/vorendale/desktop-release/Vorendale-1.7.0.dmg ',
  package_url: 'https://www.pellucast.com/vorendale',
};

/** A body that sends the given chunks and then either ends or stalls forever. */
function body(chunks: number[], stall = false) {
  return new ReadableStream<Uint8Array>({
    start(controller) {
      for (const size of chunks) controller.enqueue(new Uint8Array(size).fill(7));
      if (!stall) controller.close();
    },
  });
}

function fakeDeps(response: () => Response, overrides: Partial<DownloadDeps> = {}) {
  const files = new Map<string, Uint8Array>();
  const progress: DownloadProgress[] = [];
  const logs: { level: string; event: string }[] = [];
  const fileCalls: string[] = [];
  const record =
    <A extends unknown[], R>(name: string, fn: (...args: A) => R) =>
    (...args: A) => {
      fileCalls.push(name);
      return fn(...args);
    };
  const deps: DownloadDeps = {
    inShell: true,
    appName: 'Vorendale',
    currentVersion: '1.6.14',
    failedText: FAILED,
    openInBrowser: vi.fn(),
    downloadDir: record('downloadDir', async () => '/home/ada/Downloads'),
    join: record('join', async (...parts: string[]) => parts.join('/')),
    exists: record('exists', async (path: string) => files.has(path)),
    mkdir: record('mkdir', async () => {}),
    writeFile: record('writeFile', async (path: string, bytes: Uint8Array) => void files.set(path, bytes)),
    confirmAgain: vi.fn(async () => true),
    fetch: vi.fn(async () => response()),
    openFolder: vi.fn(async () => {}),
    log: (level, r) => logs.push({ level, event: r.event }),
    onProgress: (p) => progress.push(p),
    ...overrides,
  };
  return { deps, files, progress, logs, fileCalls };
}

const PATH = '/home/ada/Downloads/Vorendale/Vorendale-1.7.0.dmg';

describe('downloadPackage', () => {
  it('collects the chunks, writes the file once and opens its folder; without a length the bar stays at 8 %', async () => {
    const { deps, files, progress, logs } = fakeDeps(() => new Response(body([1000, 3000])));
    await expect(downloadPackage(release, deps)).resolves.toEqual({
      kind: 'saved',
      folder: '/home/ada/Downloads/Vorendale',
      path: PATH,
    });
    expect(deps.fetch).toHaveBeenCalledWith(release.package_download_url!.trim(), expect.anything());
    expect(files.get(PATH)?.length).toBe(4000);
    expect(deps.openFolder).toHaveBeenCalledWith('/home/ada/Downloads/Vorendale');
    expect(progress.every((p) => p.total === null)).toBe(true);
    expect(progress.map((p) => p.percent)).toEqual([0, 0, 0, 0, 100]);
    expect(logs).toEqual([{ level: 'info', event: 'download.start' }]);
  });

  it('counts percent against the content length', async () => {
    const { deps, progress } = fakeDeps(
      () => new Response(body([250, 250, 500]), { headers: { 'content-length': '1000' } }),
    );
    await downloadPackage({ ...release, package_size: 5 }, deps);
    expect(progress.slice(1).map((p) => [p.total, p.percent])).toEqual([
      [1000, 0],
      [1000, 25],
      [1000, 50],
      [1000, 100],
      [1000, 100],
    ]);
  });

  it('fails an HTTP 404 with the status and writes nothing', async () => {
    const { deps, files, logs } = fakeDeps(() => new Response('missing', { status: 404 }));
    await expect(downloadPackage(release, deps)).rejects.toThrow(`${FAILED}: 404`);
    expect(files.size).toBe(0);
    expect(logs.at(-1)).toEqual({ level: 'error', event: 'download.failed' });
  });

  it('gives up after 120 s, body included, with the failure text and nothing written', async () => {
    vi.useFakeTimers();
    try {
      const { deps, files } = fakeDeps(() => new Response(body([100], true)));
      const outcome = downloadPackage(release, deps).catch((e: Error) => e.message);
      await vi.advanceTimersByTimeAsync(119999);
      expect(files.size).toBe(0);
      await vi.advanceTimersByTimeAsync(1);
      await expect(outcome).resolves.toBe(FAILED);
      expect(files.size).toBe(0);
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([undefined, '', '.', '..', '../../.bashrc', 'a/b.dmg', 'a\\b.dmg', 'a\nb.dmg', 'a\0b'])(
    'refuses the package name %j before any file call',
    async (name) => {
      const { deps, fileCalls } = fakeDeps(() => new Response(body([1])));
      await expect(downloadPackage({ ...release, package_name: name }, deps)).rejects.toThrow(INVALID_NAME);
      expect(fileCalls).toEqual([]);
      expect(deps.fetch).not.toHaveBeenCalled();
    },
  );

  it.each([
    [undefined, MISSING_URL],
    ['  ', MISSING_URL],
    ['not a url', INVALID_URL],
  ])('refuses the address %j', async (url, message) => {
    const { deps } = fakeDeps(() => new Response(body([1])));
    await expect(downloadPackage({ ...release, package_download_url: url }, deps)).rejects.toThrow(message);
  });

  it('opens an existing package’s folder without downloading when the user declines', async () => {
    const { deps, files } = fakeDeps(() => new Response(body([1])), { confirmAgain: vi.fn(async () => false) });
    files.set(PATH, new Uint8Array([1, 2]));
    await expect(downloadPackage(release, deps)).resolves.toMatchObject({ kind: 'saved', path: PATH });
    expect(deps.fetch).not.toHaveBeenCalled();
    expect(deps.openFolder).toHaveBeenCalledWith('/home/ada/Downloads/Vorendale');
    expect(files.get(PATH)).toEqual(new Uint8Array([1, 2]));
  });

  it('outside the shell opens the normalised address in the browser and touches no file', async () => {
    const { deps, fileCalls } = fakeDeps(() => new Response(body([1])), { inShell: false });
    await expect(downloadPackage(release, deps)).resolves.toEqual({ kind: 'opened-in-browser' });
    expect(deps.openInBrowser).toHaveBeenCalledWith(release.package_download_url!.trim());
    expect(fileCalls).toEqual([]);
  });
});
