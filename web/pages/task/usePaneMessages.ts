import { useEffect, useMemo, useRef, useState } from 'react';
import type { ConversationPage, EarlierRows, LaterMessages } from '../../agent/conversationPages';
import { heldAndLaterOf, shownFrom, type HeldConversation } from '../../agent/conversationWindow';
import type { AgentMessage } from '../../agent/events';
import { paneFactsOf, toolServerUsesIn } from './paneFacts';
import { useLastHeld } from './useLastHeld';

/** How long the page is left alone between two background reads. */
export const REMAINING_PAGE_PAUSE_MS = 300;

export interface PaneSource extends HeldConversation {
  taskId: string | null;
  isRunning: boolean;
  readPageBefore: (taskId: string, earlier: EarlierRows, later: LaterMessages) => Promise<ConversationPage>;
}

/** A page's short forms, and where the page after it begins (`Infinity` for the conversation's last page). */
interface PageFacts {
  facts: AgentMessage[];
  end: number;
}

/** Where a page begins: its first row, or 0 for the conversation's first page. */
const keyOf = (earlier: EarlierRows | null) => earlier?.before ?? 0;

const pause = (ms: number) => new Promise((resolve) => window.setTimeout(resolve, ms));

/** Puts a page's short forms in `pages`, in place of those of pages found to begin inside it. */
function putPage(pages: Map<number, PageFacts>, key: number, page: PageFacts) {
  for (const other of pages.keys()) if (other > key && other < page.end) pages.delete(other);
  pages.set(key, page);
}

/**
 * What the right pane reads of the whole conversation (see `paneFactsOf`), in order: of the pages
 * held on screen as they change, of the pages let go below them as they were when held, and of the
 * pages above them as read in the background. Those are read one at a time with a pause between
 * them once the conversation is shown (`shown`), and again after each run or when its latest page
 * is read afresh: where its pages begin may have changed.
 */
export function usePaneMessages(source: PaneSource, shown: boolean): AgentMessage[] {
  const { taskId, messages, earlier, marks, later, isRunning, readPageBefore } = source;
  // The short forms of every page seen, by where it begins; one task's at a time.
  const pages = useRef({ taskId, facts: new Map<number, PageFacts>() });
  if (pages.current.taskId !== taskId) pages.current = { taskId, facts: new Map() };
  const [readAbove, setReadAbove] = useState(0);
  const laterStart = later.length > 0 ? later[0].earlier.before : Infinity;

  const held = useMemo(() => {
    // Each held page's own short forms are kept for when it is let go, which happens only between
    // runs. A tool result keeps its output when it answers a call held with it, in any page.
    const uses = toolServerUsesIn(messages);
    if (!isRunning) {
      const starts = [0, ...marks.map((m) => m.at)];
      const keys = [keyOf(earlier), ...marks.map((m) => m.earlier.before)];
      keys.forEach((key, i) =>
        putPage(pages.current.facts, key, {
          facts: paneFactsOf(messages.slice(starts[i], starts[i + 1]), uses),
          end: keys[i + 1] ?? laterStart,
        }),
      );
    }
    return paneFactsOf(messages, uses);
  }, [messages, earlier, marks, isRunning, laterStart]);

  // Where the latest page begins, as last held.
  const endPage = useLastHeld(keyOf(marks.at(-1)?.earlier ?? earlier), later.length === 0);
  const latest = useRef(source);
  latest.current = source;
  useEffect(() => {
    if (!shown || isRunning || !taskId) return;
    let going = true;
    void (async () => {
      const start = latest.current;
      let above = start.earlier;
      let after = heldAndLaterOf(start);
      const read = new Set<number>();
      // The page read before, kept until the one above it is read: a tool result may answer a call there.
      let below: { key: number; end: number; messages: AgentMessage[] } | null = null;
      try {
        while (going && above) {
          await pause(REMAINING_PAGE_PAUSE_MS);
          if (!going) return;
          const page = await readPageBefore(taskId, above, after);
          if (!going) return;
          const key = keyOf(page.earlier);
          const uses = toolServerUsesIn(page.messages);
          putPage(pages.current.facts, key, { facts: paneFactsOf(page.messages, uses), end: above.before });
          if (below && uses.size > 0) {
            const both = new Set([...uses, ...toolServerUsesIn(below.messages)]);
            putPage(pages.current.facts, below.key, { facts: paneFactsOf(below.messages, both), end: below.end });
          }
          below = { key, end: above.before, messages: page.messages };
          read.add(key);
          after = shownFrom(page.messages, after);
          above = page.earlier;
          setReadAbove((n) => n + 1);
        }
        // Pages that began elsewhere before are gone.
        const first = keyOf(start.earlier);
        for (const key of pages.current.facts.keys())
          if (key < first && !read.has(key)) pages.current.facts.delete(key);
      } catch (error) {
        console.error('Failed to load messages:', error);
      }
    })();
    return () => {
      going = false;
    };
  }, [shown, isRunning, taskId, endPage, readPageBefore]);

  return useMemo(() => {
    const heldStart = keyOf(earlier);
    const sorted = [...pages.current.facts.entries()].sort(([a], [b]) => a - b);
    const before = sorted.filter(([key]) => key < heldStart).flatMap(([, page]) => page.facts);
    const below = sorted.filter(([key]) => key >= laterStart).flatMap(([, page]) => page.facts);
    return before.length + below.length === 0 ? held : [...before, ...held, ...below];
    // `readAbove` counts the pages read above, kept in the ref.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [held, earlier, laterStart, readAbove]);
}
