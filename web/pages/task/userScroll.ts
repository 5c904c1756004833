import { useCallback, useEffect, useRef, type RefObject } from 'react';

/** The user's own ways of scrolling; anything else that moves the view (an item measured) is not theirs. */
export const USER_SCROLL_EVENTS = ['wheel', 'touchmove', 'keydown', 'pointerdown'] as const;
/** How long after the user's wheel, touch, key or pointer a move of the view counts as theirs. */
const USER_SCROLL_MS = 1000;

/** Tells whether a move of `container`'s view now can be the user's own (their input came just before). */
export function useUserScrolling(container: RefObject<HTMLElement | null>): () => boolean {
  const userScrolledAt = useRef(-Infinity);
  useEffect(() => {
    const element = container.current;
    if (!element) return;
    const mark = () => {
      userScrolledAt.current = performance.now();
    };
    for (const type of USER_SCROLL_EVENTS) element.addEventListener(type, mark, { passive: true });
    return () => {
      for (const type of USER_SCROLL_EVENTS) element.removeEventListener(type, mark);
    };
  }, [container]);
  return useCallback(() => performance.now() - userScrolledAt.current < USER_SCROLL_MS, []);
}
