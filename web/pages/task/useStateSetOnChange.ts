import { useCallback, useRef, useState } from 'react';

/**
 * A state whose setter does nothing while the value stays the same (`same`, by default `Object.is`).
 * React renders a component for a set to its current value too when an update of the component is
 * pending, and that render throws away the work done so far on a run's drawing, which React renders
 * in slices between frames: set at every scroll or frame of a fast stream, such states kept the
 * drawing from being shown for hundreds of milliseconds. The setter is stable while `same` is (give
 * a function made once, not one made at each render).
 */
export function useStateSetOnChange<T>(
  initial: T,
  same: (held: T, next: T) => boolean = Object.is,
): [T, (next: T) => void] {
  const [value, setValue] = useState(initial);
  const held = useRef(initial);
  const set = useCallback(
    (next: T) => {
      if (same(held.current, next)) return;
      held.current = next;
      setValue(next);
    },
    [same],
  );
  return [value, set];
}
