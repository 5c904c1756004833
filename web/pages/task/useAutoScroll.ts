import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { BUTTON_DISTANCE, distanceFromEnd, followsRun, scrolledUpAfter } from './autoScroll';

/** Keeps a running conversation at its end and tells when to offer the scroll-to-bottom button. */
export function useAutoScroll(container: RefObject<HTMLElement | null>, messageCount: number, isRunning: boolean) {
  const scrolledUp = useRef(false);
  const lastTop = useRef(0);
  const [showButton, setShowButton] = useState(false);

  const measure = useCallback(() => {
    const element = container.current;
    if (element) setShowButton(distanceFromEnd(element) > BUTTON_DISTANCE);
  }, [container]);

  const onScroll = useCallback(() => {
    const element = container.current;
    if (!element) return;
    const movedUp = element.scrollTop < lastTop.current;
    lastTop.current = element.scrollTop;
    scrolledUp.current = scrolledUpAfter(scrolledUp.current, { isRunning, movedUp, distance: distanceFromEnd(element) });
    measure();
  }, [container, isRunning, measure]);

  const scrollToBottom = useCallback(() => {
    const element = container.current;
    element?.scrollTo({ top: element.scrollHeight, behavior: 'smooth' });
  }, [container]);

  // The end of a run resumes the following for the next one.
  useEffect(() => {
    if (!isRunning) scrolledUp.current = false;
  }, [isRunning]);

  useEffect(() => {
    const element = container.current;
    if (element && followsRun({ isRunning, scrolledUp: scrolledUp.current, distance: distanceFromEnd(element) })) scrollToBottom();
    measure();
    // Only a change in the number of messages moves the view, not every streamed character.
  }, [messageCount]);

  return { onScroll, showButton, scrollToBottom };
}
