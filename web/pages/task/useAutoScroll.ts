import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import {
  BUTTON_DISTANCE,
  distanceFromEnd,
  followsRun,
  movedUpByUser,
  scrolledUpAfter,
  type ScrollPosition,
} from './autoScroll';

/** Keeps a running conversation at its end and tells when to offer the scroll-to-bottom button. */
export function useAutoScroll(container: RefObject<HTMLElement | null>, messageCount: number, isRunning: boolean) {
  const scrolledUp = useRef(false);
  const last = useRef<ScrollPosition>({ scrollTop: 0, scrollHeight: 0, clientHeight: 0 });
  const wasRunning = useRef(isRunning);
  const seenCount = useRef(messageCount);
  const [showButton, setShowButton] = useState(false);

  const measure = useCallback(() => {
    const element = container.current;
    if (element) setShowButton(distanceFromEnd(element) > BUTTON_DISTANCE);
  }, [container]);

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

  const scrollToBottom = useCallback(() => {
    const element = container.current;
    element?.scrollTo({ top: element.scrollHeight, behavior: 'smooth' });
  }, [container]);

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
    )
      scrollToBottom();
    // The end of a run resumes the following for the next one.
    if (!isRunning) scrolledUp.current = false;
    measure();
  }, [container, isRunning, measure, messageCount, scrollToBottom]);

  return { onScroll, showButton, scrollToBottom };
}
