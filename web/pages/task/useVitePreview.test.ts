import { act, renderHook, waitFor } from '@testing-library/react';
import { PREVIEW_POLL_MS, useVitePreview } from './useVitePreview';

type Reply = { status: number; statusText?: string; body: unknown };
const reply = ({ status, statusText = '', body }: Reply) => new Response(JSON.stringify(body), { status, statusText });

/** A fake local API: each call takes the next reply queued for its path (the last one repeats). */
function fakeApi(routes: Record<string, Reply[]>) {
  const calls: { path: string; body?: unknown }[] = [];
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const path = new URL(String(input)).pathname;
    calls.push({ path, body: init?.body ? JSON.parse(String(init.body)) : undefined });
    const queue = routes[path] ?? [{ status: 404, statusText: 'Not Found', body: {} }];
    return reply(queue.length > 1 ? queue.shift()! : queue[0]);
  });
  return calls;
}

const idle: Reply = { status: 200, body: { status: 'stopped' } };

describe('useVitePreview', () => {
  beforeEach(() => vi.spyOn(console, 'log').mockImplementation(() => {}));
  afterEach(() => vi.useRealTimers());

  it('starts, polls the status every two seconds while starting and stops polling once running', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const calls = fakeApi({
      '/preview/status/t1': [
        idle,
        { status: 200, body: { status: 'starting' } },
        { status: 200, body: { status: 'running', url: 'http://localhost:5173/', hostPort: 5173 } },
      ],
      '/preview/start': [{ status: 200, body: { status: 'starting' } }],
    });
    const { result } = renderHook(() => useVitePreview('t1'));
    await waitFor(() => expect(calls).toHaveLength(1));
    await act(() => result.current.startPreview('/home/u/sessions/s1'));
    expect(result.current.status).toBe('starting');
    expect(calls[1]).toEqual({ path: '/preview/start', body: { taskId: 't1', workDir: '/home/u/sessions/s1' } });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(PREVIEW_POLL_MS);
    });
    expect(result.current.status).toBe('starting');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(PREVIEW_POLL_MS);
    });
    expect(result.current).toMatchObject({ status: 'running', previewUrl: 'http://localhost:5173/', hostPort: 5173 });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(PREVIEW_POLL_MS * 3);
    });
    expect(calls.filter((c) => c.path === '/preview/status/t1')).toHaveLength(3);
  });

  it.each([
    [
      'the reply error',
      { status: 500, statusText: 'Internal Server Error', body: { error: 'Port busy' } },
      'Port busy',
    ],
    ['the status text', { status: 502, statusText: 'Bad Gateway', body: {} }, 'Failed to start preview: Bad Gateway'],
  ])('reports a failed start with %s', async (_, failure, message) => {
    fakeApi({ '/preview/status/t1': [idle], '/preview/start': [failure] });
    const { result } = renderHook(() => useVitePreview('t1'));
    await act(() => result.current.startPreview('/w'));
    expect(result.current).toMatchObject({ status: 'error', error: message });
  });

  it('returns to idle after stopping a running preview, and reports a failed stop', async () => {
    const calls = fakeApi({
      '/preview/status/t1': [
        { status: 200, body: { status: 'running', url: 'http://localhost:5173/', hostPort: 5173 } },
      ],
      '/preview/stop': [
        { status: 200, body: { status: 'stopped' } },
        { status: 500, statusText: 'Server Error', body: {} },
      ],
    });
    const { result } = renderHook(() => useVitePreview('t1'));
    await waitFor(() => expect(result.current.status).toBe('running'));
    await act(() => result.current.stopPreview());
    expect(result.current).toMatchObject({ status: 'idle', previewUrl: null, hostPort: null, error: null });
    expect(calls.at(-1)).toEqual({ path: '/preview/stop', body: { taskId: 't1' } });
    await act(() => result.current.stopPreview());
    expect(result.current).toMatchObject({ status: 'error', error: 'Failed to stop preview: Server Error' });
  });

  it('refuses to start without a task id and asks the server nothing', async () => {
    const calls = fakeApi({});
    const { result } = renderHook(() => useVitePreview(null));
    await act(() => result.current.startPreview('/w'));
    expect(result.current).toMatchObject({ status: 'error', error: 'No task ID provided' });
    expect(calls).toHaveLength(0);
  });

  it('neither applies a start reply nor polls after the task view is left', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let answerStart: (r: Response) => void = () => {};
    const calls: string[] = [];
    vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
      const path = new URL(String(input)).pathname;
      calls.push(path);
      if (path === '/preview/start')
        return new Promise<Response>((resolve) => {
          answerStart = resolve;
        });
      return reply({ status: 200, body: { status: 'starting' } });
    });
    const { result, unmount } = renderHook(() => useVitePreview('t1'));
    let starting: Promise<void> = Promise.resolve();
    act(() => {
      starting = result.current.startPreview('/w');
    });
    unmount();
    answerStart(reply({ status: 200, body: { status: 'starting' } }));
    await starting;
    await vi.advanceTimersByTimeAsync(PREVIEW_POLL_MS * 3);
    expect(calls).toEqual(['/preview/status/t1', '/preview/start']);
  });
});
