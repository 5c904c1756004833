import {
  defaultRangeExtractor,
  elementScroll,
  measureElement,
  useVirtualizer,
  type Range,
  type Virtualizer,
} from '@tanstack/react-virtual';
import {
  memo,
  useCallback,
  useDeferredValue,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type RefObject,
} from 'react';
import type { EarlierRows } from '../../agent/conversationPages';
import { laterOf, type LaterPage, type PageMark } from '../../agent/conversationWindow';
import { FormatBudgetContext, frameFormatBudget } from '../../components/markdown/formatBudget';
import type { AgentMessage } from '../../agent/events';
import type { Phase } from '../../agent/useAgent';
import { LIST_SCROLL_EVENT } from './autoScroll';
import { ErrorMessage, ResultLine, TextMessage, UserBubble } from './MessageItems';
import { groupMessages, sameDisplayItem, type DisplayItem } from './messageGroups';
import { PlanCard } from './PlanCard';
import { firstRowTop, rowsAtEnd, rowsInView, type ViewRange } from './rowsInView';
import { TaskGroupView } from './TaskGroupView';
import { useStateSetOnChange } from './useStateSetOnChange';

export interface MessageListProps {
  messages: AgentMessage[];
  isRunning: boolean;
  /** Whether the view follows the run's end (the user has not scrolled up). */
  followsEnd?: boolean;
  phase: Phase;
  onApprove: () => void;
  onReject: () => void;
  onOpenSettings: () => void;
  /** The element the conversation scrolls in; the list draws only the items near its visible part. */
  scrollElement: RefObject<HTMLElement | null>;
  /** The stored rows before `messages` not read yet: they keep their room above them until read. */
  earlier?: EarlierRows | null;
  /** Called when the view comes near the rows not read yet; `keep` when it reaches the last page held. */
  onReachEarlier?: (keep: boolean) => void;
  /** Where the pages of `messages` after the first begin. */
  marks?: PageMark[];
  /** The pages after `messages` let go: they keep their room below them until read again. */
  later?: LaterPage[];
  /** Called when the view comes near the pages let go; `keep` when it reaches the first page held. */
  onReachLater?: (keep: boolean) => void;
}

interface Actions {
  onApprove: () => void;
  onReject: () => void;
  onOpenSettings: () => void;
}

const NONE_LATER: LaterPage[] = [];
const NO_MARKS: PageMark[] = [];

/**
 * The items where the first page held ends and where the last one begins, for pages held in a row
 * (`marks`): the item showing a page's last message, and the one showing its first.
 */
function useEdgeItems(items: DisplayItem[], messages: AgentMessage[], marks: PageMark[]) {
  return useMemo(() => {
    if (marks.length === 0) return { firstPageEnd: items.length - 1, lastPageStart: 0 };
    const indexOf = new Map(messages.map((m, i) => [m, i]));
    const leads = items.map((item) => indexOf.get(leadOf(item)) ?? -1);
    // The item showing message `at`: the last one led by it or by a message before it.
    const itemOf = (at: number) => {
      let found = 0;
      leads.forEach((lead, i) => {
        if (lead >= 0 && lead <= at) found = i;
      });
      return found;
    };
    return { firstPageEnd: itemOf(marks[0].at - 1), lastPageStart: itemOf(marks[marks.length - 1].at) };
  }, [items, messages, marks]);
}

/** A first guess at an item's height, until it is drawn and measured. */
const ESTIMATED_ITEM_HEIGHT = 96;
/** Items drawn beyond each end of the visible part. */
const OVERSCAN = 8;
/**
 * Items drawn above those in view at the end while the view follows a run, for items shorter than
 * their estimate: the shortest (a task group, a one-line text) are about two thirds of it, so three
 * more cover a view of them. Each drawing of a fast stream makes the items at a new end afresh: the
 * full overscan above them too, laid out and replaced by the next drawing unseen, made frames of the
 * stream's first second go over 50 ms (2.6 a run against 1.7 with two, 28 runs each in the window).
 */
const END_OVERSCAN = 3;
/** The space between items. */
const ITEM_GAP = 12;
/**
 * While the view follows a run's end, the time a frame may spend formatting texts that come into view;
 * the others show as plain text until a later frame has room. A fast stream followed at its end brings
 * a dozen texts into view each frame, and formatting them all at once made frames of hundreds of
 * milliseconds. The last item, where the reader's eyes are, is always formatted at once. One text may
 * take longer than the budget: a frame that starts formatting with 6 ms to spend went over 50 ms about
 * twice as often. Once the user scrolls up to read, texts are formatted as they are drawn: one drawn
 * plain changed its height frames later, in front of the reader, and the list does not move the view
 * for an item measured again while the view moves up, so the items in view jumped.
 */
const FORMAT_BUDGET_MS = 3;

/**
 * An item's height from the resize observer, whose entries come once per frame after the page's own
 * layout. An item just drawn keeps its known or estimated height until its entry comes: reading its
 * height at once would lay the page out again for every item a stream adds.
 */
function itemHeight(
  element: HTMLElement,
  entry: ResizeObserverEntry | undefined,
  list: Virtualizer<HTMLElement, HTMLElement>,
) {
  if (entry) return measureElement(element, entry, list);
  return list.itemSizeCache.get(list.options.getItemKey(list.indexFromElement(element))) ?? ESTIMATED_ITEM_HEIGHT;
}

/**
 * The items in view where the view is now, and `OVERSCAN` items below them. The list hears of a move
 * of the view with the scroll event, in the next frame; following a run, the view has often moved down
 * to a new end already.
 */
function viewNow(list: Virtualizer<HTMLElement, HTMLElement>): ViewRange | null {
  const element = list.scrollElement;
  const first = element && list.getVirtualItemForOffset(element.scrollTop);
  const last = element && list.getVirtualItemForOffset(element.scrollTop + element.clientHeight);
  return first && last ? { startIndex: first.index, endIndex: last.index + OVERSCAN } : null;
}

/** The first item in view once the view is at the list's end, from the heights known (null before any is). */
function firstAtEnd(list: Virtualizer<HTMLElement, HTMLElement>): number | null {
  const height = list.scrollRect?.height;
  const last = list.getVirtualItemForOffset(Number.MAX_SAFE_INTEGER);
  if (!height || !last) return null;
  return list.getVirtualItemForOffset(last.end - height)?.index ?? null;
}

/**
 * The rows a drawing makes while the view follows a run's end: those at the end when the view goes
 * there after the drawing (it brings new items: `grew`) or is there already. The list's own idea of
 * where the view is lags a frame behind a scroll to the end; the view itself does not.
 */
function rowsFollowingEnd(list: Virtualizer<HTMLElement, HTMLElement> | null, range: Range, grew: boolean) {
  const endStart = list && firstAtEnd(list);
  if (!list || endStart === null) return defaultRangeExtractor(range);
  const view = grew ? null : viewNow(list);
  return rowsAtEnd(range, endStart, grew || (view !== null && view.endIndex >= endStart - OVERSCAN), END_OVERSCAN);
}

interface ItemProps {
  item: DisplayItem;
  isRunning: boolean;
  phase: Phase;
  actions: Actions;
}

function SingleMessage({ message, phase, actions }: { message: AgentMessage; phase: Phase; actions: Actions }) {
  switch (message.type) {
    case 'user':
      return <UserBubble message={message} />;
    case 'text':
      return <TextMessage message={message} />;
    case 'result':
      return <ResultLine message={message} />;
    case 'error':
      return <ErrorMessage message={message} onOpenSettings={actions.onOpenSettings} />;
    case 'plan':
      return message.plan ? (
        <PlanCard
          plan={message.plan}
          awaitingApproval={phase === 'awaiting_approval'}
          onApprove={actions.onApprove}
          onReject={actions.onReject}
        />
      ) : null;
    default:
      return null;
  }
}

/** One item, drawn again only when what it shows changed. */
const Item = memo(
  function Item({ item, isRunning, phase, actions }: ItemProps) {
    return item.kind === 'group' ? (
      <TaskGroupView group={item} isRunning={isRunning} />
    ) : (
      <SingleMessage message={item.message} phase={phase} actions={actions} />
    );
  },
  (a, b) =>
    a.actions === b.actions &&
    sameDisplayItem(a.item, b.item) &&
    (a.item.kind === 'group' ? a.isRunning === b.isRunning : a.item.message.type !== 'plan' || a.phase === b.phase),
);

/**
 * Writes where the first drawn row (`first`) begins straight to the list's element, as the list reckons
 * it now. While the user's wheel turns, the list measures the rows just drawn above the view in its
 * resize observer's callback and shifts the rows by what they differ from their estimate instead of
 * moving the view, and when the wheel rests it moves the view at once and the rows back. A drawing
 * waits for React's next task, which during a fast stream comes frames later: until then the rows in
 * view stood hundreds of pixels from their place, and the view could show none of them. The list's
 * height stays with the drawing: it matters only near the list's end, and written here, ahead of the
 * rows, it gave frames with an empty view while the view followed a stream's end.
 */
function placeFirstRow(element: HTMLElement, list: Virtualizer<HTMLElement, HTMLElement>, first: number | null) {
  // Reading the rows in view brings the list's measurements up to date first.
  const rows = list.getVirtualItems();
  const top = `${firstRowTop(first, rows, list.measurementsCache, list.options.scrollMargin)}px`;
  if (element.style.paddingTop !== top) element.style.paddingTop = top;
}

/** The callbacks of the latest props behind functions that stay the same, so items need not be drawn again. */
function useStableActions(props: Actions): Actions {
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const [actions] = useState<Actions>(() => ({
    onApprove: () => latest.current.onApprove(),
    onReject: () => latest.current.onReject(),
    onOpenSettings: () => latest.current.onOpenSettings(),
  }));
  return actions;
}

/** Offsets less than a pixel apart. */
const nearlySame = (a: number, b: number) => Math.abs(a - b) < 1;

/** How far below the top of the scrolling element's content the list begins. */
function useOffsetIn(list: RefObject<HTMLElement | null>, scroller: RefObject<HTMLElement | null>): number {
  const [offset, setOffset] = useStateSetOnChange<number>(0, nearlySame);
  const frame = useRef<number | null>(null);
  const measure = useCallback(() => {
    const element = list.current;
    const parent = scroller.current;
    if (!element || !parent) return;
    setOffset(element.getBoundingClientRect().top - parent.getBoundingClientRect().top + parent.scrollTop);
  }, [list, scroller, setOffset]);
  // Measured at once when the list is first drawn, then once per frame after drawings (what stands
  // above the list can change height): reading the layout after every drawing of a fast stream would
  // lay the page out many times per frame. It settles after one more drawing.
  useLayoutEffect(measure, [measure]);
  useLayoutEffect(() => {
    frame.current ??= requestAnimationFrame(() => {
      frame.current = null;
      measure();
    });
  });
  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
    },
    [],
  );
  return offset;
}

/** The message an item begins with. */
const leadOf = (item: DisplayItem): AgentMessage => (item.kind === 'item' ? item.message : item.tools[0].use);

const sameLead = (a: AgentMessage, b: AgentMessage) =>
  a.type === b.type && a.content === b.content && a.messageId === b.messageId && a.id === b.id;

const findLead = (items: DisplayItem[], lead: AgentMessage) => {
  const at = items.findIndex((item) => leadOf(item) === lead);
  return at >= 0 ? at : items.findIndex((item) => sameLead(leadOf(item), lead));
};

/**
 * Keys that stay with their items when earlier items are put in front of them or the first ones
 * go, so the list keeps their measured heights and the item in view stays where it is. The first
 * item's lead message is looked for again in the new items (the same object, or one showing the same
 * thing: attachments loaded later replace the message), else the new first item's in the old ones;
 * found in neither, the conversation is another one and keys start over.
 */
function useItemKeys(items: DisplayItem[]): (index: number) => number {
  const held = useRef<{ items: DisplayItem[]; shift: number }>({ items: [], shift: 0 });
  return useMemo(() => {
    const { items: before, shift } = held.current;
    const put = before.length > 0 ? findLead(items, leadOf(before[0])) : -1;
    const gone = put < 0 && items.length > 0 ? findLead(before, leadOf(items[0])) : -1;
    const next = put >= 0 ? shift + put : gone >= 0 ? shift - gone : 0;
    held.current = { items, shift: next };
    return (index) => index - next;
  }, [items]);
}

export function MessageList({
  messages,
  isRunning,
  followsEnd = false,
  phase,
  scrollElement,
  earlier = null,
  onReachEarlier,
  marks = NO_MARKS,
  later = NONE_LATER,
  onReachLater,
  ...callbacks
}: MessageListProps) {
  const items = useMemo(
    () => groupMessages(messages, isRunning, earlier?.start, laterOf(later)),
    [messages, isRunning, earlier, later],
  );
  const actions = useStableActions(callbacks);
  const [formatBudget] = useState(() => frameFormatBudget(FORMAT_BUDGET_MS));
  const list = useRef<HTMLDivElement>(null);
  const scrollMargin = useOffsetIn(list, scrollElement);
  const keyOf = useItemKeys(items);
  // The rows not read yet come first, each in the room of an item, and the pages let go come last.
  const unread = earlier?.count ?? 0;
  const below = useMemo(() => later.reduce((n, page) => n + page.count, 0), [later]);
  const held = unread + items.length;
  // While the view follows a run's end, every drawing makes the items there (the view moves to the end
  // once a drawing is shown), from the heights known at the time.
  const following = isRunning && followsEnd && below === 0;
  const latestList = useRef<Virtualizer<HTMLElement, HTMLElement> | null>(null);
  // The row drawn first in the drawing shown last.
  const firstDrawn = useRef<number | null>(null);
  // The items last shown: a drawing with more brings new ones, and the view goes to the end once shown.
  const shownCount = useRef(held);
  const grew = held > shownCount.current;
  useLayoutEffect(() => {
    shownCount.current = held;
  }, [held]);
  const virtualizer = useVirtualizer({
    count: held + below,
    getScrollElement: () => scrollElement.current,
    estimateSize: () => ESTIMATED_ITEM_HEIGHT,
    getItemKey: (index) =>
      index < unread ? `unread-${index}` : index >= held ? `later-${index - held}` : keyOf(index - unread),
    overscan: OVERSCAN,
    rangeExtractor: following
      ? (range: Range) => rowsFollowingEnd(latestList.current, range, grew)
      : defaultRangeExtractor,
    gap: ITEM_GAP,
    scrollMargin,
    measureElement: itemHeight,
    // A scroll to the end under way undoes the list's moves of the view, not the user's.
    scrollToFn: (offset, options, instance) => {
      elementScroll(offset, options, instance);
      instance.scrollElement?.dispatchEvent(new Event(LIST_SCROLL_EVENT));
    },
    // A conversation opens at its end: the first drawing is of the last items, never of the first
    // ones that the scroll to the end would throw away at once (the view clamps the offset).
    initialOffset: () => Number.MAX_SAFE_INTEGER,
    // Earlier items put in front keep the item in view where it was.
    anchorTo: 'end',
    // Redraws after measuring items or a scroll wait for React's next task. Drawn at once, inside the
    // resize observer's callback, they also rendered a stream's pending drawing of the whole page there,
    // in one piece, holding the frame.
    useFlushSync: false,
    onChange: (instance) => {
      if (list.current) placeFirstRow(list.current, instance, firstDrawn.current);
    },
  });
  latestList.current = virtualizer;
  // A run's own drawings are transitions, rendered in slices between frames; the list's drawings after
  // a scroll or a measurement are not, and happen in one piece. While the view follows the run's end,
  // those make only the items in view and the ones drawn beyond its lower end (the view moves down to a
  // new end before the list hears of it), and a deferred drawing, in slices, makes the rest. Elsewhere
  // they make every item the list asks for: the user scrolling up keeps the deferred drawing waiting,
  // and the items in view, reckoned from heights not all measured yet, were not always the right ones.
  const rows = virtualizer.getVirtualItems();
  // Outside a run there is no deferred drawing: it drew the list a second time after each move of the view.
  const drawn = useDeferredValue(isRunning ? rows : null);
  const view = following && drawn && drawn !== rows ? viewNow(virtualizer) : null;
  const shown = drawn && view ? rowsInView(rows, drawn, view) : rows;
  const lastIndex = held - 1;
  const firstRow = rows.length > 0 ? rows[0].index : null;
  const lastRow = rows.length > 0 ? rows[rows.length - 1].index : null;
  // Reading a page at one end lets a page go at the other, unless the view reaches into it (a few
  // items can span the pages held): it would be read again at once.
  const edges = useEdgeItems(items, messages, marks);
  const nearStart = earlier !== null && firstRow !== null && firstRow < unread + OVERSCAN;
  const nearEnd = below > 0 && lastRow !== null && lastRow >= held - OVERSCAN;
  const keepEnd = lastRow !== null && lastRow - unread >= edges.lastPageStart;
  const keepStart = firstRow !== null && firstRow - unread <= edges.firstPageEnd;
  useEffect(() => {
    if (nearStart) onReachEarlier?.(keepEnd);
    else if (nearEnd) onReachLater?.(keepStart);
  }, [earlier, later, nearStart, nearEnd, keepEnd, keepStart, onReachEarlier, onReachLater]);
  // The items drawn follow one another in the page's own layout, from where the first of them begins:
  // an item that grows, or a new one taller than its estimate, moves the ones below it at once, before
  // the list has measured it. Placed each at its measured offset, they were drawn over one another
  // for a frame or more during a fast stream.
  const first = shown.length > 0 ? shown[0].index : null;
  useLayoutEffect(() => {
    firstDrawn.current = first;
    if (list.current) placeFirstRow(list.current, virtualizer, first);
  });
  return (
    <div ref={list} className="message-list" style={{ height: virtualizer.getTotalSize(), gap: ITEM_GAP }}>
      {shown.map((row) =>
        row.index < unread || row.index >= held ? (
          <div
            key={row.key}
            data-index={row.index}
            className="message-list-item message-list-unread"
            style={{ height: ESTIMATED_ITEM_HEIGHT }}
          />
        ) : (
          <div key={row.key} data-index={row.index} ref={virtualizer.measureElement} className="message-list-item">
            <FormatBudgetContext.Provider value={following && row.index < lastIndex ? formatBudget : null}>
              <Item item={items[row.index - unread]} isRunning={isRunning} phase={phase} actions={actions} />
            </FormatBudgetContext.Provider>
          </div>
        ),
      )}
    </div>
  );
}
