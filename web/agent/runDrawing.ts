// When the run state is drawn: at once for an action of the user's or the run's, once per frame for
// the stream's many small changes, and never a frame's drawing over one not shown yet.
import { applyActions, queueAction, runReducer, type RunAction, type RunState } from './runState';

/** What the drawing needs of the page: handing a state to React, and the next frame. */
export interface DrawingPage {
  /** Hands `state` to React; `inFrame` for a frame's drawing, which React may render in slices. */
  draw(state: RunState, inFrame: boolean): void;
  /** Runs `work` at the page's next frame; returns a function that cancels it. */
  atNextFrame(work: () => void): () => void;
}

export interface RunDrawing {
  /** Applies an action and draws at once, with the stream's changes queued before it. */
  apply(action: RunAction): void;
  /** Queues a change of the stream, drawn with the others at a frame. */
  inFrame(action: RunAction): void;
  /** The state every earlier action left, drawn or not. */
  current(): RunState;
  /** Called when React has shown a drawing: the changes queued meanwhile go at the next frame. */
  shown(): void;
  /** Cancels a frame's drawing asked for. */
  cancel(): void;
}

/**
 * A frame's drawing waits until the one before it is shown. React renders a frame's drawing in slices
 * between frames, and a later one replaces one not shown yet: asked for at every frame, with a fast
 * stream each replaced the last for half a second, and the page then showed hundreds of items at once.
 */
export function runDrawing(initial: RunState, page: DrawingPage): RunDrawing {
  const queued: RunAction[] = [];
  let latest = initial;
  let handed = initial;
  let frame: (() => void) | null = null;
  let rendering = false;
  const current = () => {
    latest = applyActions(latest, queued);
    queued.length = 0;
    return latest;
  };
  // Hands the latest state over unless it is the one handed last (React would show nothing new).
  const draw = (inFrame: boolean) => {
    frame?.();
    frame = null;
    const next = current();
    if (next === handed) return false;
    handed = next;
    page.draw(next, inFrame);
    return true;
  };
  const nextFrame = () => {
    frame ??= page.atNextFrame(() => {
      frame = null;
      rendering = draw(true);
    });
  };
  return {
    apply(action) {
      latest = runReducer(current(), action);
      draw(false);
    },
    inFrame(action) {
      queueAction(queued, action);
      if (!rendering) nextFrame();
    },
    current,
    shown() {
      rendering = false;
      // Changes came while it rendered (queued, or applied already by a reading of `current`).
      if (queued.length > 0 || latest !== handed) nextFrame();
    },
    cancel: () => frame?.(),
  };
}
