import { act, renderHook, waitFor } from '@testing-library/react';
import type { Artifact } from './artifacts';
import { useTaskLivePreview } from './useTaskLivePreview';

const page: Artifact = { id: 'p', name: 'index.html', type: 'html', path: '/home/u/sessions/s1/index.html' };
const deck: Artifact = { id: 'd', name: 'deck.pptx', type: 'presentation', path: '/tmp/deck.pptx' };

function fakeApi() {
  const calls: { path: string; body?: unknown }[] = [];
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const path = new URL(String(input)).pathname;
    calls.push({ path, body: init?.body ? JSON.parse(String(init.body)) : undefined });
    return new Response(JSON.stringify({ status: 'stopped' }));
  });
  return calls;
}

describe('useTaskLivePreview', () => {
  beforeEach(() => vi.spyOn(console, 'log').mockImplementation(() => {}));

  it('starts in the working folder found in the artifact paths and offers no start without one', async () => {
    const calls = fakeApi();
    const { result, rerender } = renderHook(({ artifacts }) => useTaskLivePreview('t1', null, artifacts), {
      initialProps: { artifacts: [page] },
    });
    await act(async () => result.current.start?.());
    await waitFor(() =>
      expect(calls.at(-1)).toEqual({ path: '/preview/start', body: { taskId: 't1', workDir: '/home/u/sessions/s1' } }),
    );
    rerender({ artifacts: [deck] });
    expect(result.current.start).toBeUndefined();
  });

  it('stops the server of the task the user leaves', async () => {
    const calls = fakeApi();
    const { rerender } = renderHook(({ taskId }) => useTaskLivePreview(taskId, null, [page]), {
      initialProps: { taskId: 't1' },
    });
    rerender({ taskId: 't2' });
    await waitFor(() => expect(calls).toContainEqual({ path: '/preview/stop', body: { taskId: 't1' } }));
  });
});
