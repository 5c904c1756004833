import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import {
  BUTTON_DISTANCE,
  distanceFromEnd,
  followsRun,
  movedUpByUser,
  scrolledUpAfter,
  type ScrollPosition,
} from './autoScroll';
import { USER_SCROLL_EVENTS, useUserScrolling } from './userScroll';

/** Follows closer together than this jump to the end instead of scrolling smoothly (a fast stream). */
const BURST_MS = 250;
/** How many frames without a change of height end a scroll to the end (items near it are measured meanwhile). */
const SETTLE_FRAMES = 60;

/**
 * Scrolls to the end and stays there for a few frames while the content settles: the windowed list
 * learns the true heights of the items it draws only once they are drawn (the view then jumps to the
 * new end). The user's own wheel, touch, key or pointer ends it at once.
 */
export function scrollToEnd(element: HTMLElement, behavior: ScrollBehavior): () => void {
  let frame = 0;
  let stop = false;
  let target = element.scrollHeight;
  let top = element.scrollTop;
  const end = () => {
    stop = true;
    for (const type of USER_SCROLL_EVENTS) element.removeEventListener(type, end);
  };
  for (const type of USER_SCROLL_EVENTS) element.addEventListener(type, end, { passive: true });
  element.scrollTo({ top: target, behavior });
  // Ends once the content kept its height for `SETTLE_FRAMES` frames in a row, or when something else
  // moved the view up while the height held (the scrollbar dragged) and it stayed up a frame later. The
  // list keeps the items in view in place as it measures those above them, moving the view at once and
  // drawing its new height a moment later: such a move is followed by a change of height.
  const step = (quiet: number, movedUpBefore: boolean) => {
    if (stop) return;
    const held = element.scrollHeight === target;
    const movedUp = held && element.scrollTop < top - 1;
    if (quiet >= SETTLE_FRAMES || (movedUp && movedUpBefore)) return end();
    if (!held) {
      target = element.scrollHeight;
      element.scrollTo({ top: target, behavior: 'instant' });
    }
    if (!movedUp) top = element.scrollTop;
    frame = requestAnimationFrame(() => step(held ? quiet + 1 : 1, movedUp));
  };
  frame = requestAnimationFrame(() => step(1, false));
  return () => {
    cancelAnimationFrame(frame);
    end();
  };
}

/**
 * Keeps a running conversation at its end, opens a task at its end, and tells when to offer the
 * scroll-to-bottom button. `openedTask` is the task once its conversation is shown (null while loading).
 */
export function useAutoScroll(
  container: RefObject<HTMLElement | null>,
  messageCount: number,
  isRunning: boolean,
  openedTask: string | null | undefined = null,
) {
  const scrolledUp = useRef(false);
  const last = useRef<ScrollPosition>({ scrollTop: 0, scrollHeight: 0, clientHeight: 0 });
  const wasRunning = useRef(isRunning);
  const seenCount = useRef(messageCount);
  const lastFollow = useRef(0);
  const settling = useRef<(() => void) | null>(null);
  const userScrolling = useUserScrolling(container);
  const [showButton, setShowButton] = useState(false);

  const measure = useCallback(() => {
    const element = container.current;
    if (element) setShowButton(distanceFromEnd(element) > BUTTON_DISTANCE);
  }, [container]);

  const goToEnd = useCallback(
    (behavior: ScrollBehavior) => {
      const element = container.current;
      if (!element) return;
      settling.current?.();
      settling.current = scrollToEnd(element, behavior);
    },
    [container],
  );
  useEffect(() => () => settling.current?.(), []);

  const onScroll = useCallback(() => {
    const element = container.current;
    if (!element) return;
    const now = {
      scrollTop: element.scrollTop,
      scrollHeight: element.scrollHeight,
      clientHeight: element.clientHeight,
    };
    // The windowed list moves the view itself as it measures items: only the user's own moves count.
    const movedUp = userScrolling() && movedUpByUser(last.current, now);
    last.current = now;
    scrolledUp.current = scrolledUpAfter(scrolledUp.current, {
      isRunning,
      movedUp,
      distance: distanceFromEnd(element),
    });
    measure();
  }, [container, isRunning, measure, userScrolling]);

  const scrollToBottom = useCallback(() => goToEnd('smooth'), [goToEnd]);

  // A task opens at its end: its last message in view.
  useEffect(() => {
    if (openedTask) goToEnd('instant');
  }, [openedTask, goToEnd]);

  useEffect(() => {
    const element = container.current;
    // The last messages of a run can arrive in the same update that ends it: they still count as the run's.
    const during = isRunning || wasRunning.current;
    const changed = messageCount !== seenCount.current;
    wasRunning.current = isRunning;
    seenCount.current = messageCount;
    if (
      element &&
      changed &&
      followsRun({ isRunning: during, scrolledUp: scrolledUp.current, distance: distanceFromEnd(element) })
    ) {
      // A smooth scroll for a new message now and then; a fast stream, or a long way to go, jumps.
      const now = performance.now();
      const far = distanceFromEnd(element) > 2 * element.clientHeight;
      goToEnd(far || now - lastFollow.current < BURST_MS ? 'instant' : 'smooth');
      lastFollow.current = now;
    }
    // The end of a run resumes the following for the next one.
    if (!isRunning) scrolledUp.current = false;
    measure();
  }, [container, isRunning, measure, messageCount, goToEnd]);

  return { onScroll, showButton, scrollToBottom };
}
