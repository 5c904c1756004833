// When the conversation follows a run to its end: the user can scroll up to read and stop the
// following; coming back near the end, or the run's end, starts it again.

/** Pixels from the end beyond which an upward scroll holds the following. */
export const HOLD_DISTANCE = 100;
/** Pixels from the end within which the following resumes. */
export const RESUME_DISTANCE = 50;
/** Pixels from the end beyond which the scroll-to-bottom button shows. */
export const BUTTON_DISTANCE = 200;

/**
 * The event the windowed list sends on the conversation each time it moves the view itself, as it
 * measures items: the view it moves from is where it last saw it, which can be before a scroll to the
 * end that its scroll event has not told it of yet.
 */
export const LIST_SCROLL_EVENT = 'list-scroll';

export interface ScrollPosition {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

export const distanceFromEnd = (p: ScrollPosition) => Math.max(0, p.scrollHeight - p.scrollTop - p.clientHeight);

/**
 * Whether a scroll moved the view up by the user's hand: content that changes size (a card losing its
 * buttons, the browser keeping the visible part in place) moves the view too, but changes the height.
 */
export const movedUpByUser = (before: ScrollPosition, after: ScrollPosition) =>
  after.scrollTop < before.scrollTop && after.scrollHeight === before.scrollHeight;

/** Whether the user has scrolled up during the run, after one scroll of the conversation. */
export function scrolledUpAfter(
  scrolledUp: boolean,
  scroll: { isRunning: boolean; movedUp: boolean; distance: number },
): boolean {
  if (!scroll.isRunning || scroll.distance <= RESUME_DISTANCE) return false;
  return scrolledUp || scroll.movedUp;
}

/** Whether a change in the number of messages scrolls to the end. */
export function followsRun(state: { isRunning: boolean; scrolledUp: boolean; distance: number }): boolean {
  return state.isRunning && !(state.scrolledUp && state.distance > HOLD_DISTANCE);
}
