import { act, renderHook } from '@testing-library/react';
import { startTransition, useState } from 'react';
import { useStateSetOnChange } from './useStateSetOnChange';

const nearlySame = (a: number, b: number) => Math.abs(a - b) < 1;

// The fault it prevents: with a run's drawing pending as a transition, a set to the value held
// rendered the page once more, apart from the drawing.
function renderCounted() {
  let renders = 0;
  const hook = renderHook(() => {
    renders += 1;
    const [drawn, draw] = useState(0);
    const [offset, setOffset] = useStateSetOnChange<number>(10, nearlySame);
    return { drawn, draw, offset, setOffset };
  });
  return { ...hook, renders: () => renders };
}

it.each([
  ['the value held', 10, 10],
  ['a value the same by its comparison', 10.4, 10],
])('renders nothing of its own for a set to %s, with a drawing pending', (_, next, shown) => {
  const { result, renders } = renderCounted();
  const before = renders();
  act(() => {
    startTransition(() => result.current.draw(1));
    result.current.setOffset(next);
  });
  expect(result.current).toMatchObject({ drawn: 1, offset: shown });
  expect(renders() - before).toBe(1);
});

it('renders a changed value', () => {
  const { result } = renderCounted();
  act(() => result.current.setOffset(12));
  expect(result.current.offset).toBe(12);
  act(() => result.current.setOffset(12.5));
  expect(result.current.offset).toBe(12);
});
