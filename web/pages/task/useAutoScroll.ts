import { useCallback, useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import {
  BUTTON_DISTANCE,
  distanceFromEnd,
  followsRun,
  LIST_SCROLL_EVENT,
  movedUpByUser,
  scrolledUpAfter,
  type ScrollPosition,
} from './autoScroll';
import { useStateSetOnChange } from './useStateSetOnChange';

/** Follows closer together than this jump to the end instead of scrolling smoothly (a fast stream). */
const BURST_MS = 250;
/** How many frames without a change of height end a scroll to the end (items near it are measured meanwhile). */
const SETTLE_FRAMES = 60;
/** The user's own ways of scrolling; anything else that moves the view (an item measured) is not theirs. */
const USER_SCROLL_EVENTS = ['wheel', 'touchmove', 'keydown', 'pointerdown'] as const;
/** How long after the user's wheel, touch, key or pointer a move of the view counts as theirs. */
const USER_SCROLL_MS = 1000;

/**
 * Scrolls to the end and stays there for a few frames while the content settles: the windowed list
 * learns the true heights of the items it draws only once they are drawn (the view then jumps to the
 * new end). The user's own wheel, touch, key or pointer ends it at once, and so does a move up that
 * the list did not make while the height held (the scrollbar dragged).
 */
export function scrollToEnd(element: HTMLElement, behavior: ScrollBehavior): () => void {
  let frame = 0;
  let stop = false;
  let target = element.scrollHeight;
  let top = element.scrollTop;
  let listMoved = false;
  const noteListMove = () => {
    listMoved = true;
  };
  const end = () => {
    stop = true;
    for (const type of USER_SCROLL_EVENTS) element.removeEventListener(type, end);
    element.removeEventListener(LIST_SCROLL_EVENT, noteListMove);
  };
  for (const type of USER_SCROLL_EVENTS) element.addEventListener(type, end, { passive: true });
  element.addEventListener(LIST_SCROLL_EVENT, noteListMove);
  element.scrollTo({ top: target, behavior });
  // Ends once the content kept its height for `SETTLE_FRAMES` frames in a row.
  const step = (quiet: number) => {
    if (stop) return;
    const held = element.scrollHeight === target;
    const movedUp = element.scrollTop < top - 1;
    // The list, measuring items, moved the view from where it last saw it: back to the end.
    const undo = movedUp && listMoved;
    listMoved = false;
    if (quiet >= SETTLE_FRAMES || (held && movedUp && !undo)) return end();
    if (!held || undo) {
      target = element.scrollHeight;
      element.scrollTo({ top: target, behavior: 'instant' });
    }
    top = element.scrollTop;
    frame = requestAnimationFrame(() => step(held && !undo ? quiet + 1 : 1));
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
  const userScrolledAt = useRef(-Infinity);
  const [showButton, setShowButton] = useStateSetOnChange(false);
  const [following, setFollowing] = useStateSetOnChange(true);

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

  // While the view follows a run it is on its way to the end: the list, measuring the items a drawing
  // brought, moves the end away for a frame or two, and the button only flashed there.
  const measure = useCallback(
    (running: boolean) => {
      const element = container.current;
      const followingRun = running && !scrolledUp.current;
      if (element) setShowButton(!followingRun && distanceFromEnd(element) > BUTTON_DISTANCE);
    },
    [container, setShowButton],
  );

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
    const byUser = performance.now() - userScrolledAt.current < USER_SCROLL_MS;
    const movedUp = byUser && movedUpByUser(last.current, now);
    last.current = now;
    scrolledUp.current = scrolledUpAfter(scrolledUp.current, {
      isRunning,
      movedUp,
      distance: distanceFromEnd(element),
    });
    setFollowing(!scrolledUp.current);
    measure(isRunning);
  }, [container, isRunning, measure, setFollowing]);

  const scrollToBottom = useCallback(() => goToEnd('smooth'), [goToEnd]);
  /** To the end at once, as a task opens: for a conversation drawn afresh. */
  const jumpToEnd = useCallback(() => goToEnd('instant'), [goToEnd]);

  // A task opens at its end: its last message in view.
  useEffect(() => {
    if (openedTask) goToEnd('instant');
  }, [openedTask, goToEnd]);

  // Before the page is drawn: a run's drawing makes the items at the conversation's end, for the view
  // to show at once.
  useLayoutEffect(() => {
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
    setFollowing(!scrolledUp.current);
    measure(isRunning);
  }, [container, isRunning, measure, messageCount, goToEnd, setFollowing]);

  return { onScroll, showButton, scrollToBottom, jumpToEnd, following: isRunning && following };
}
