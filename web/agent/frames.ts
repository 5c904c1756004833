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
 * Resolves in a task of its own after the ones waiting, once the page had its turn (to take input; to
 * draw a frame where the browser draws between tasks), without the timers' minimum delay: for long
 * work done in pieces.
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

/**
 * Resolves at the page's next frame; in a hidden page, which draws none, at its next turn. For long
 * work done in pieces that should leave each frame its drawing: the window's web view draws only when
 * its queue of tasks lets it, so a page turn alone can leave it without a frame for a hundred
 * milliseconds while a fast stream is read.
 */
export function nextFrame(): Promise<void> {
  if (typeof document !== 'undefined' && document.hidden) return pageTurn();
  return new Promise((resolve) => void atNextFrame(resolve));
}
