import { createReleaseChecker, type Release } from './releaseCheck';

const mac = { platform: 'macos', arch: 'x64' } as const;
const release: Release = { package_version: '1.7.0' };

function checker(answers: (Release | Error)[]) {
  const fetchRelease = vi.fn(async () => {
    const answer = answers.shift();
    if (answer instanceof Error) throw answer;
    return answer ?? null;
  });
  return { fetchRelease, latest: createReleaseChecker(fetchRelease) };
}

describe('the shared release check', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('makes one request for concurrent checks and reuses the outcome for 3000 ms', async () => {
    const { fetchRelease, latest } = checker([release, { package_version: '1.8.0' }]);
    const all = Promise.all([latest(mac), latest(mac), latest(mac)]);
    await expect(all).resolves.toEqual([release, release, release]);
    expect(fetchRelease).toHaveBeenCalledTimes(1);
    expect(fetchRelease).toHaveBeenCalledWith('macos', 'x64');
    await vi.advanceTimersByTimeAsync(2999);
    await expect(latest(mac)).resolves.toBe(release);
    expect(fetchRelease).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(2);
    await expect(latest(mac)).resolves.toEqual({ package_version: '1.8.0' });
    expect(fetchRelease).toHaveBeenCalledTimes(2);
  });

  it('keeps each target apart', async () => {
    const { fetchRelease, latest } = checker([release, release]);
    await latest(mac);
    await latest({ platform: 'macos', arch: 'aarch' });
    expect(fetchRelease.mock.calls).toEqual([
      ['macos', 'x64'],
      ['macos', 'aarch'],
    ]);
  });

  it('repeats network failures after 800 ms, four attempts at most, and gives the error again within the window', async () => {
    const { fetchRelease, latest } = checker([1, 2, 3, 4].map(() => new Error('Failed to fetch')));
    const outcome = latest(mac).catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(799);
    expect(fetchRelease).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(fetchRelease).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1600);
    await expect(outcome).resolves.toBe('Failed to fetch');
    expect(fetchRelease).toHaveBeenCalledTimes(4);
    await expect(latest(mac)).rejects.toThrow('Failed to fetch');
    expect(fetchRelease).toHaveBeenCalledTimes(4);
  });

  it('succeeds after a network failure and ends at once on any other error', async () => {
    const first = checker([new Error('Request timeout'), release]);
    const outcome = first.latest(mac);
    await vi.advanceTimersByTimeAsync(800);
    await expect(outcome).resolves.toBe(release);
    const second = checker([new Error('登录状态已失效'), release]);
    await expect(second.latest(mac)).rejects.toThrow('登录状态已失效');
    expect(second.fetchRelease).toHaveBeenCalledTimes(1);
  });
});
