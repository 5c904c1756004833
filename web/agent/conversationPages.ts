// A stored conversation read from its end in pages: a task opens with its latest rows, and earlier
// rows are read when the user scrolls up to them. The conversation on screen groups its messages in a
// walk from the first to the last (runs of tool calls under the text that introduced them), so a page
// begins only where that walk starts afresh, and it carries what the walk needs of the rows before.
import { listMessagePage, outlineMessagesBefore } from '../data/services';
import type { MessageOutline, MessageRecord } from '../data/types';
import type { AgentMessage } from './events';
import { toDisplayMessage, type ConversionFlags } from './storedMessages';

/** Rows read per page: a few hundred ordinary messages, well under a megabyte. */
export const PAGE_ROWS = 200;

/** What the conversation's display needs to know of the rows before the first one shown. */
export interface ConversationStart {
  /** The last text shown before it: the same text again is not shown twice in a row. */
  previousText?: string;
  /**
   * Tool uses with a name minus tool results before it, never negative: results are paired with the
   * tool uses by their order in the whole conversation.
   */
  toolOffset: number;
}

/** The rows before the conversation shown, not read yet. */
export interface EarlierRows {
  /** The id of the first row shown. */
  before: number;
  /** How many rows lie before it, and how many of them are tool uses with a name and tool results. */
  count: number;
  toolUses: number;
  toolResults: number;
  start: ConversationStart;
  /** The conversation's first message. */
  first: AgentMessage | null;
}

/** What lies after a page: whether a plan or a result is shown later (only the last of each is shown). */
export interface LaterMessages {
  plan: boolean;
  result: boolean;
}

export interface ConversationPage {
  messages: AgentMessage[];
  /** Null when the page reaches the conversation's first row. */
  earlier: EarlierRows | null;
  /** The plans before the page, in order. */
  plansBefore: AgentMessage[];
}

/** A text echoing a plan as JSON, which the conversation does not show. */
export const isPlanEcho = (text: string) => {
  const t = text.trim();
  return t.startsWith('{') && t.includes('"type"') && t.includes('"plan"');
};

/** The content of a text the conversation may show (unless it repeats the text before it). */
const textOf = (message: AgentMessage | null): string | undefined =>
  message?.type === 'text' && message.content && !isPlanEcho(message.content) ? message.content : undefined;

/**
 * Whether the grouping walk starts afresh at `message`: what came before it (but the previous text
 * and the count of tool calls) changes nothing from it on. A user message, an error, the shown plan
 * and result, and a text that is shown all close whatever was open.
 */
export function startsAfresh(message: AgentMessage | null, previousText: string | undefined, later: LaterMessages) {
  switch (message?.type) {
    case 'user':
    case 'error':
      return true;
    case 'plan':
      return !later.plan;
    case 'result':
      return !later.result;
    case 'text': {
      const text = textOf(message);
      return text !== undefined && text !== previousText;
    }
    default:
      return false;
  }
}

const isNamedToolUse = (m: AgentMessage | null) => m?.type === 'tool_use' && Boolean(m.name);

interface Converted {
  row: MessageRecord;
  message: AgentMessage | null;
}

/**
 * Where in `rows` (a page read after the rows `before` describes) the shown conversation may begin:
 * the earliest row where the walk starts afresh, with a shown text before it in the page (so the text
 * it follows is known) and no more tool results than tool uses before it. Null when the page has none.
 */
function edgeIn(rows: Converted[], before: MessageOutline, later: LaterMessages) {
  const laterAt: LaterMessages[] = [];
  for (let i = rows.length - 1, after = later; i >= 0; i--) {
    laterAt[i] = after;
    const type = rows[i].message?.type;
    if (type === 'plan' || type === 'result') after = { ...after, [type]: true };
  }
  let previousText: string | undefined;
  let uses = 0;
  let results = 0;
  for (let i = 0; i < rows.length; i++) {
    const { message } = rows[i];
    if (i > 0 && previousText !== undefined && startsAfresh(message, previousText, laterAt[i])) {
      const toolOffset = before.toolUses + uses - (before.toolResults + results);
      if (toolOffset >= 0) return { index: i, start: { previousText, toolOffset } };
    }
    previousText = textOf(message) ?? previousText;
    if (isNamedToolUse(message)) uses++;
    if (message?.type === 'tool_result') results++;
  }
  return null;
}

const shown = (rows: Converted[]) => rows.flatMap((r) => (r.message ? [r.message] : []));

/** The messages of the rows from a page's first row on, up to the first row of the page after it (`to`) or the end. */
export async function readPageBetween(
  taskId: string,
  flags: ConversionFlags,
  from: EarlierRows,
  to?: EarlierRows,
): Promise<AgentMessage[]> {
  const rows = await listMessagePage(taskId, { from: from.before, before: to?.before });
  return rows.flatMap((row) => toDisplayMessage(row, flags) ?? []);
}

/** The outline of the rows before `rows`, from that of the rows before the page after them. */
function outlineLess(earlier: EarlierRows, rows: Converted[]): MessageOutline {
  return {
    count: earlier.count - rows.length,
    toolUses: earlier.toolUses - rows.filter((r) => isNamedToolUse(r.message)).length,
    toolResults: earlier.toolResults - rows.filter((r) => r.message?.type === 'tool_result').length,
    firstNonPlan: null,
    plans: [],
  };
}

/** The conversation shown after a page: its earlier rows and what it holds. */
export interface ShownAfter {
  earlier: EarlierRows;
  later: LaterMessages;
}

/**
 * The page of the task's conversation that ends before the one shown (`after`), or its latest page:
 * at least `PAGE_ROWS` rows when there are that many, more when the walk cannot start afresh within
 * them. The first page asks the store what the rows before it hold; an earlier page knows it from
 * what the page after it was told, less its own rows.
 */
export async function readConversationPage(
  taskId: string,
  flags: ConversionFlags,
  after?: ShownAfter,
): Promise<ConversationPage> {
  let rows: Converted[] = [];
  let cursor = after?.earlier.before;
  for (;;) {
    const page = await listMessagePage(taskId, { before: cursor, limit: PAGE_ROWS });
    rows = [...page.map((row) => ({ row, message: toDisplayMessage(row, flags) })), ...rows];
    if (page.length < PAGE_ROWS) return { messages: shown(rows), earlier: null, plansBefore: [] };
    const first = page[0].id;
    cursor = first;
    const before = after ? outlineLess(after.earlier, rows) : await outlineMessagesBefore(taskId, first);
    if (before.count === 0) return { messages: shown(rows), earlier: null, plansBefore: [] };
    const edge = edgeIn(rows, before, after?.later ?? { plan: false, result: false });
    if (!edge) continue;
    const skipped = rows.slice(0, edge.index);
    const earlierRows = [
      ...[before.firstNonPlan, ...before.plans].flatMap((row) =>
        row ? [{ row, message: toDisplayMessage(row, flags) }] : [],
      ),
      ...skipped,
    ].sort((a, b) => a.row.id - b.row.id);
    return {
      messages: shown(rows.slice(edge.index)),
      earlier: {
        before: rows[edge.index].row.id,
        count: before.count + edge.index,
        toolUses: before.toolUses + skipped.filter((r) => isNamedToolUse(r.message)).length,
        toolResults: before.toolResults + skipped.filter((r) => r.message?.type === 'tool_result').length,
        start: edge.start,
        first: after ? after.earlier.first : (shown(earlierRows)[0] ?? null),
      },
      plansBefore: shown(earlierRows.filter((r) => r.row.type === 'plan')),
    };
  }
}
