import { checkEnvironment, clearEnvironmentCheck } from './environmentCheck';

type Reply = { status?: number; text: string } | Error;

function serverAnswers(replies: Reply[]) {
  const fetchMock = vi.fn(async () => {
    const reply = replies.shift() ?? new TypeError('Failed to fetch');
    if (reply instanceof Error) throw reply;
    return new Response(reply.text, { status: reply.status ?? 200 });
  });
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

const report = (claudeCode: boolean, success = true) => ({
  text: JSON.stringify({ success, claudeCode, dependencies: [], allRequiredInstalled: claudeCode }),
});

beforeEach(() => {
  vi.useFakeTimers();
  clearEnvironmentCheck();
  for (const level of ['log', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('checkEnvironment', () => {
  it('waits through failed attempts and caches the answer of the fourth', async () => {
    const down = new TypeError('Failed to fetch');
    const fetchMock = serverAnswers([down, down, { status: 503, text: 'busy' }, report(true)]);
    const result = checkEnvironment();
    await vi.advanceTimersByTimeAsync(1500);
    await expect(result).resolves.toBe(true);
    expect(fetchMock).toHaveBeenCalledTimes(4);
    await expect(checkEnvironment()).resolves.toBe(true);
    expect(fetchMock).toHaveBeenCalledTimes(4);
  });

  it('runs all ten attempts without pauses when every reply says success false, and caches nothing', async () => {
    const fetchMock = serverAnswers(Array.from({ length: 10 }, () => report(true, false)));
    await expect(checkEnvironment()).resolves.toBe(false);
    expect(fetchMock).toHaveBeenCalledTimes(10);
    serverAnswers([report(true)]);
    await expect(checkEnvironment()).resolves.toBe(true);
  });

  it('fails every attempt on an HTML page from another program', async () => {
    serverAnswers(Array.from({ length: 10 }, () => ({ text: '<!doctype html><html></html>' })));
    const result = checkEnvironment();
    await vi.advanceTimersByTimeAsync(5000);
    await expect(result).resolves.toBe(false);
    expect(console.warn).toHaveBeenCalledWith(
      '[SetupGuard] Check attempt 10/10 failed:',
      'Invalid JSON response. Got: <!doctype html><html></html>...',
    );
  });

  it('answers false when the agent runtime is missing', async () => {
    serverAnswers([report(false)]);
    await expect(checkEnvironment()).resolves.toBe(false);
  });
});
