import { useVirtualizer } from '@tanstack/react-virtual';
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { AgentMessage } from '../../agent/events';
import type { Phase } from '../../agent/useAgent';
import { ErrorMessage, ResultLine, TextMessage, UserBubble } from './MessageItems';
import { groupMessages, sameDisplayItem, type DisplayItem } from './messageGroups';
import { PlanCard } from './PlanCard';
import { TaskGroupView } from './TaskGroupView';

export interface MessageListProps {
  messages: AgentMessage[];
  isRunning: boolean;
  phase: Phase;
  onApprove: () => void;
  onReject: () => void;
  onOpenSettings: () => void;
  /** The element the conversation scrolls in; the list draws only the items near its visible part. */
  scrollElement: RefObject<HTMLElement | null>;
}

interface Actions {
  onApprove: () => void;
  onReject: () => void;
  onOpenSettings: () => void;
}

/** A first guess at an item's height, until it is drawn and measured. */
const ESTIMATED_ITEM_HEIGHT = 96;
/** Items drawn beyond each end of the visible part. */
const OVERSCAN = 8;
/** The space between items, as the list's style had it. */
const ITEM_GAP = 12;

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

/** How far below the top of the scrolling element's content the list begins. */
function useOffsetIn(list: RefObject<HTMLElement | null>, scroller: RefObject<HTMLElement | null>): number {
  const [offset, setOffset] = useState(0);
  const frame = useRef<number | null>(null);
  const measure = useCallback(() => {
    const element = list.current;
    const parent = scroller.current;
    if (!element || !parent) return;
    const next = element.getBoundingClientRect().top - parent.getBoundingClientRect().top + parent.scrollTop;
    setOffset((held) => (Math.abs(next - held) >= 1 ? next : held));
  }, [list, scroller]);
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

export function MessageList({ messages, isRunning, phase, scrollElement, ...callbacks }: MessageListProps) {
  const items = useMemo(() => groupMessages(messages, isRunning), [messages, isRunning]);
  const actions = useStableActions(callbacks);
  const list = useRef<HTMLDivElement>(null);
  const scrollMargin = useOffsetIn(list, scrollElement);
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scrollElement.current,
    estimateSize: () => ESTIMATED_ITEM_HEIGHT,
    overscan: OVERSCAN,
    gap: ITEM_GAP,
    scrollMargin,
    // A conversation opens at its end: the first drawing is of the last items, never of the first
    // ones that the scroll to the end would throw away at once (the view clamps the offset).
    initialOffset: () => Number.MAX_SAFE_INTEGER,
  });
  return (
    <div ref={list} className="message-list" style={{ height: virtualizer.getTotalSize(), position: 'relative' }}>
      {virtualizer.getVirtualItems().map((row) => (
        <div
          key={row.key}
          data-index={row.index}
          ref={virtualizer.measureElement}
          className="message-list-item"
          style={{ transform: `translateY(${row.start - scrollMargin}px)` }}
        >
          <Item item={items[row.index]} isRunning={isRunning} phase={phase} actions={actions} />
        </div>
      ))}
    </div>
  );
}
