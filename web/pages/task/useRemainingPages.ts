import { useEffect } from 'react';
import type { EarlierRows } from '../../agent/conversationPages';

/** How long the page is left alone between two background reads. */
export const REMAINING_PAGE_PAUSE_MS = 300;

/**
 * A long conversation opens with its latest page; the right pane lists what the whole conversation
 * holds (written and mentioned files, tool servers, skills), so the pages not read yet are read in
 * the background, one at a time with a pause between them, until none is left. Scrolling up reads
 * them sooner through the same reader.
 */
export function useRemainingPages(earlier: EarlierRows | null, readEarlier: () => void): void {
  useEffect(() => {
    if (!earlier) return;
    const timer = window.setTimeout(readEarlier, REMAINING_PAGE_PAUSE_MS);
    return () => window.clearTimeout(timer);
  }, [earlier, readEarlier]);
}
