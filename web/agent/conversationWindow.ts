// The part of a long stored conversation held on screen: a few pages in a row. Reading a page above
// them lets the last page go when more are held than `HELD_PAGES`, and reading a page below lets the
// first one go, so what the view holds stays the same size however far the reader scrolls. The pages
// let go are remembered by where they begin, to be read again when the view comes back to them.
import type { EarlierRows, LaterMessages } from './conversationPages';
import type { AgentMessage } from './events';

/** Pages held at most, each a few hundred rows: a view's height many times over. */
export const HELD_PAGES = 3;

/** Where a page held after the first one begins: its first message's index, and the rows before it. */
export interface PageMark {
  at: number;
  earlier: EarlierRows;
}

/** A page below the ones held, let go: the rows before it, its number of messages, and what it shows. */
export interface LaterPage extends LaterMessages {
  earlier: EarlierRows;
  count: number;
}

export interface HeldConversation {
  messages: AgentMessage[];
  /** The stored rows before the first page held (null: it holds the conversation's start). */
  earlier: EarlierRows | null;
  marks: PageMark[];
  /** The pages after the last one held, in order (none: it holds the conversation's end). */
  later: LaterPage[];
}

const shows = (messages: AgentMessage[], type: 'plan' | 'result') => messages.some((m) => m.type === type);

/** Whether a plan or a result is shown after the messages held. */
export const laterOf = (later: LaterPage[]): LaterMessages => ({
  plan: later.some((p) => p.plan),
  result: later.some((p) => p.result),
});

/** Whether a plan or a result is shown in `messages` or after them (`after`). */
export const shownFrom = (messages: AgentMessage[], after: LaterMessages): LaterMessages => ({
  plan: after.plan || shows(messages, 'plan'),
  result: after.result || shows(messages, 'result'),
});

/** Whether a plan or a result is shown from the first message held on. */
export const heldAndLaterOf = ({ messages, later }: HeldConversation) => shownFrom(messages, laterOf(later));

/** The conversation with its last page let go. */
function withoutLastPage(held: HeldConversation): HeldConversation {
  const last = held.marks.at(-1);
  if (!last) return held;
  const dropped = held.messages.slice(last.at);
  const page = {
    earlier: last.earlier,
    count: dropped.length,
    plan: shows(dropped, 'plan'),
    result: shows(dropped, 'result'),
  };
  return {
    ...held,
    messages: held.messages.slice(0, last.at),
    marks: held.marks.slice(0, -1),
    later: [page, ...held.later],
  };
}

/** The conversation with its first page let go. */
function withoutFirstPage(held: HeldConversation): HeldConversation {
  const [first, ...rest] = held.marks;
  if (!first) return held;
  return {
    ...held,
    messages: held.messages.slice(first.at),
    earlier: first.earlier,
    marks: rest.map((m) => ({ ...m, at: m.at - first.at })),
  };
}

/**
 * The conversation with the page before it in front, `earlier` the rows before that page. While
 * `keepEnd` (a run adds to the end, or the view reaches it) the last page stays; otherwise it goes
 * when too many are held. One page goes at a time, so pages held while a run went on go as the view
 * moves on.
 */
export function withEarlierPage(
  held: HeldConversation,
  page: { messages: AgentMessage[]; earlier: EarlierRows | null },
  keepEnd: boolean,
): HeldConversation {
  const shift = page.messages.length;
  const marks = held.earlier ? [{ at: shift, earlier: held.earlier }] : [];
  const next = {
    ...held,
    messages: [...page.messages, ...held.messages],
    earlier: page.earlier,
    marks: [...marks, ...held.marks.map((m) => ({ ...m, at: m.at + shift }))],
  };
  return !keepEnd && next.marks.length >= HELD_PAGES ? withoutLastPage(next) : next;
}

/**
 * The conversation with the first page let go below it read again (`messages`) and added back; its
 * first page goes when too many are held, unless `keepStart` (the view reaches it).
 */
export function withLaterPage(held: HeldConversation, messages: AgentMessage[], keepStart = false): HeldConversation {
  const [page, ...rest] = held.later;
  if (!page) return held;
  const next = {
    ...held,
    messages: [...held.messages, ...messages],
    marks: [...held.marks, { at: held.messages.length, earlier: page.earlier }],
    later: rest,
  };
  return !keepStart && next.marks.length >= HELD_PAGES ? withoutFirstPage(next) : next;
}
