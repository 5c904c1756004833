import { useCallback, useEffect, useRef } from 'react';
import type { LaterPage } from '../../agent/conversationWindow';

interface Scrolling {
  scrollToBottom: () => void;
  jumpToEnd: () => void;
}

/**
 * What the "scroll to the end" button does. With the conversation's end held, it scrolls there. With
 * the end let go (`later`), it shows the latest page afresh and, once that is drawn, jumps to its end
 * as a task opens: a smooth scroll begun before the new page is drawn ends short of it.
 */
export function useScrollToLatest(later: LaterPage[], showLatestMessages: () => Promise<void>, scroll: Scrolling) {
  const { scrollToBottom, jumpToEnd } = scroll;
  const jumpWhenShown = useRef(false);
  const endHeld = later.length === 0;
  useEffect(() => {
    if (!endHeld || !jumpWhenShown.current) return;
    jumpWhenShown.current = false;
    jumpToEnd();
  }, [endHeld, jumpToEnd]);
  return useCallback(() => {
    if (endHeld) return scrollToBottom();
    jumpWhenShown.current = true;
    void showLatestMessages();
  }, [endHeld, scrollToBottom, showLatestMessages]);
}
