// Work that waits for the next animation frame, or for the page's next turn. A page that is hidden (the
// window closed to the tray) draws no frames, so the work also runs after at most `FRAME_FALLBACK_MS`
// by a timer.

/** The longest wait for a frame before the timer runs the work anyway. */
export const FRAME_FALLBACK_MS = 100;

/** Runs `work` once, at the next frame or after the fallback time, whichever comes first; gives a cancel. */
export function atNextFrame(work: () => void): () => void {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    cancel();
    work();
  };
  const frame = typeof requestAnimationFrame === 'function' ? requestAnimationFrame(once) : null;
  const timer = setTimeout(once, FRAME_FALLBACK_MS);
  const cancel = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
  return () => {
    done = true;
    cancel();
  };
}

/**
 * Resolves in a task of its own after the ones waiting, once the page had its turn (to draw a frame,
 * to take input), without the timers' minimum delay: for long work done in pieces.
 */
export function pageTurn(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}
