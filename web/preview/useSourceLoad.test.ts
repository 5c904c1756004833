import { act, renderHook } from '@testing-library/react';
import { useSourceLoad, type LoadOutcome } from './useSourceLoad';

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe('useSourceLoad', () => {
  it('drops a load that ends after its source changed and releases what it made', async () => {
    const first = deferred<LoadOutcome<string>>();
    const second = deferred<LoadOutcome<string>>();
    const loads: Record<string, Promise<LoadOutcome<string>>> = { a: first.promise, b: second.promise };
    const released: string[] = [];
    const { result, rerender, unmount } = renderHook(({ key }) => useSourceLoad(key, () => loads[key], '[Test]'), {
      initialProps: { key: 'a' },
    });
    rerender({ key: 'b' });
    await act(async () => second.resolve({ value: 'B', release: () => released.push('B') }));
    await act(async () => first.resolve({ value: 'A', release: () => released.push('A') }));
    expect(result.current).toEqual({ status: 'ready', value: 'B' });
    expect(released).toEqual(['A']);
    unmount();
    expect(released).toEqual(['A', 'B']);
  });

  it('shows a failure with its message, and the size of a file that is too large', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result, rerender } = renderHook(
      ({ key }) =>
        useSourceLoad(
          key,
          () =>
            key === 'bad' ? Promise.reject('Path is outside the allowed scope') : Promise.resolve({ tooLarge: 9 }),
          '[Test]',
        ),
      { initialProps: { key: 'bad' } },
    );
    await act(async () => {});
    expect(result.current).toEqual({ status: 'error', message: 'Path is outside the allowed scope' });
    rerender({ key: 'big' });
    await act(async () => {});
    expect(result.current).toEqual({ status: 'too-large', size: 9 });
  });
});
