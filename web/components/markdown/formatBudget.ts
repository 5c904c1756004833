import { createContext } from 'react';

/**
 * The time one frame may spend reading texts as Markdown. A list that draws many settled texts at
 * once (a fast stream followed at its end) formats them while the frame has room and shows the others
 * as plain text until a later frame has room for them. The first text of a frame always has room, so
 * a single text changing is formatted at once.
 */
export interface FormatBudget {
  /** Whether a text may be formatted in this frame. */
  hasRoom(): boolean;
  /** Runs `format`, counting its time against this frame. */
  spend<T>(format: () => T): T;
}

/** A budget of `limitMs` per frame; the count starts again at each animation frame. */
export function frameFormatBudget(
  limitMs: number,
  clock: () => number = () => performance.now(),
  nextFrame: (callback: () => void) => void = (callback) => requestAnimationFrame(callback),
): FormatBudget {
  let spent = 0;
  let resetAsked = false;
  return {
    hasRoom() {
      if (!resetAsked) {
        resetAsked = true;
        nextFrame(() => {
          resetAsked = false;
          spent = 0;
        });
      }
      return spent < limitMs;
    },
    spend(format) {
      const start = clock();
      try {
        return format();
      } finally {
        spent += clock() - start;
      }
    },
  };
}

/** The budget of the list drawing the texts; without one (outside such a list) every text is formatted at once. */
export const FormatBudgetContext = createContext<FormatBudget | null>(null);
