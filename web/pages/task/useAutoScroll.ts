import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import {
  BUTTON_DISTANCE,
  distanceFromEnd,
  followsRun,
  movedUpByUser,
  scrolledUpAfter,
  type ScrollPosition,
} from './autoScroll';

/** Follows closer together than this jump to the end instead of scrolling smoothly (a fast stream). */
const BURST_MS = 250;
/** How long a scroll to the end keeps there while the items near the end are drawn and measured. */
const SETTLE_FRAMES = 60;

/**
 * Scrolls to the end and stays there for a few frames while the content settles: the windowed list
 * learns the true heights of the items it draws only once they are drawn. The user's own wheel, touch
 * or key ends it at once.
 */
function scrollToEnd(element: HTMLElement, behavior: ScrollBehavior): () => void {
  let frame = 0;
  let stop = false;
  let target = element.scrollHeight;
  const end = () => {
    stop = true;
    for (const type of ['wheel', 'touchstart', 'keydown'] as const) element.removeEventListener(type, end);
  };
  for (const type of ['wheel', 'touchstart', 'keydown'] as const)
    element.addEventListener(type, end, { passive: true });
  element.scrollTo({ top: target, behavior });
  const step = (count: number) => {
    if (stop) return;
    if (count >= SETTLE_FRAMES) return end();
    if (element.scrollHeight !== target) {
      target = element.scrollHeight;
      element.scrollTo({ top: target, behavior });
    }
    frame = requestAnimationFrame(() => step(count + 1));
  };
  frame = requestAnimationFrame(() => step(1));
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
    const movedUp = movedUpByUser(last.current, now);
    last.current = now;
    scrolledUp.current = scrolledUpAfter(scrolledUp.current, {
      isRunning,
      movedUp,
      distance: distanceFromEnd(element),
    });
    measure();
  }, [container, isRunning, measure]);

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
      const now = performance.now();
      goToEnd(now - lastFollow.current < BURST_MS ? 'instant' : 'smooth');
      lastFollow.current = now;
    }
    // The end of a run resumes the following for the next one.
    if (!isRunning) scrolledUp.current = false;
    measure();
  }, [container, isRunning, measure, messageCount, goToEnd]);

  return { onScroll, showButton, scrollToBottom };
}
