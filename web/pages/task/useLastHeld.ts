import { useMemo, useRef } from 'react';

/**
 * `value` as it last was while `holds`. The conversation's end is let go when the view is far above
 * it: what reads its latest messages (the document an edit task wrote) or where its latest page
 * begins keeps what it read while the end was held.
 */
export function useLastHeld<T>(value: T, holds: boolean): T {
  const held = useRef(value);
  return useMemo(() => {
    if (holds) held.current = value;
    return held.current;
  }, [value, holds]);
}
