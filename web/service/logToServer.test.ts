import { logToServer, resetLogQueueForTests } from './logToServer';
import { toLogValue } from './logValue';

function captureLogs() {
  const bodies: Array<{ level: string; message: string; data?: unknown }> = [];
  const fetchMock = vi.fn(async (_url: RequestInfo | URL, init: RequestInit = {}) => {
    bodies.push(JSON.parse(String(init.body)));
    return new Response('{}');
  });
  vi.stubGlobal('fetch', fetchMock);
  return { bodies, fetchMock };
}

beforeEach(() => {
  vi.useFakeTimers();
  resetLogQueueForTests();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('logToServer', () => {
  it('sends warnings at once and holds debug records for the timer', async () => {
    const { bodies } = captureLogs();
    for (let i = 1; i <= 4; i++) await logToServer('debug', `d${i}`);
    await logToServer('warn', 'w');
    expect(bodies.map((b) => b.message)).toEqual(['w']);
    await vi.advanceTimersByTimeAsync(1000);
    expect(bodies.map((b) => b.message)).toEqual(['w', 'd1', 'd2', 'd3', 'd4']);
  });

  it('flushes a batch of five at once', async () => {
    const { bodies, fetchMock } = captureLogs();
    for (let i = 1; i <= 5; i++) await logToServer('info', `i${i}`);
    expect(bodies).toHaveLength(5);
    expect(fetchMock.mock.calls[0][1]).toMatchObject({ method: 'POST', keepalive: true });
    await vi.advanceTimersByTimeAsync(2000);
    expect(bodies).toHaveLength(5);
  });

  it('ships structured records and falls back to the console when sending fails', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))),
    );
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await logToServer('error', {
      module: 'FrontendApp',
      event: 'window.error',
      message: 'boom',
      error: new Error('x'),
    });
    expect(error).toHaveBeenCalledWith(
      '[FrontendDebug fallback]',
      'boom',
      expect.objectContaining({ module: 'FrontendApp', event: 'window.error' }),
      expect.any(TypeError),
    );
  });

  it('cuts cycles in logged values', () => {
    const value: Record<string, unknown> = { name: 'a', list: [1, 'two'] };
    value.self = value;
    const error = new Error('outer', { cause: new Error('inner') });
    expect(toLogValue(value)).toEqual({ name: 'a', list: [1, 'two'], self: '[Circular]' });
    expect(toLogValue({ error, shared: [value, value] })).toMatchObject({
      error: { name: 'Error', message: 'outer', cause: { message: 'inner' } },
      shared: [{ name: 'a' }, { name: 'a' }],
    });
    expect(toLogValue(new Map())).toBe('[object Map]');
  });
});
