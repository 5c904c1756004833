// The conversation arranged for display: runs of tool calls gathered into task groups under the text
// that introduced them, everything else as single items.
import { isPlanEcho, type ConversationStart, type LaterMessages } from '../../agent/conversationPages';
import type { AgentMessage } from '../../agent/events';
import { sameList } from './sameValues';

export interface ToolCall {
  use: AgentMessage;
  result?: AgentMessage;
}

export interface TaskGroup {
  kind: 'group';
  title: string;
  summary?: string;
  texts: string[];
  tools: ToolCall[];
  completed: boolean;
}

export interface SingleItem {
  kind: 'item';
  message: AgentMessage;
}

export type DisplayItem = TaskGroup | SingleItem;

export const DEFAULT_GROUP_TITLE = '执行任务';

const isShortTitle = (text: string) => {
  const t = text.trim();
  return t !== '' && t.length <= 60 && !t.includes('\n');
};

const titleOf = (text: string) => (text.length > 80 ? `${text.slice(0, 80)}...` : text);

/** Only the last plan and the last result stay in the list; none when one is shown `later`. */
function visibleMessages(messages: AgentMessage[], later?: LaterMessages): AgentMessage[] {
  const lastPlan = later?.plan ? -1 : messages.map((m) => m.type).lastIndexOf('plan');
  const lastResult = later?.result ? -1 : messages.map((m) => m.type).lastIndexOf('result');
  return messages.filter((m, i) => (m.type !== 'plan' || i === lastPlan) && (m.type !== 'result' || i === lastResult));
}

/**
 * The items of a conversation; one shown from a later point on (its earlier rows not read) begins
 * with what `start` tells of them, and one shown up to an earlier point ends with what `later` tells
 * of the rows after it.
 */
export function groupMessages(
  messages: AgentMessage[],
  isRunning: boolean,
  start?: ConversationStart,
  later?: LaterMessages,
): DisplayItem[] {
  const visible = visibleMessages(messages, later);
  const results = messages.filter((m) => m.type === 'tool_result');
  const items: DisplayItem[] = [];
  let group: TaskGroup | null = null;
  let pending: AgentMessage | null = null;
  let previousText = start?.previousText;
  let toolIndex = start?.toolOffset ?? 0;

  const placePending = () => {
    if (pending) items.push({ kind: 'item', message: pending });
    pending = null;
  };
  const closeGroup = () => {
    if (group) group.completed = true;
    group = null;
  };
  const openGroup = (title: string, summary?: string): TaskGroup => {
    const next: TaskGroup = { kind: 'group', title, summary, texts: [], tools: [], completed: false };
    items.push(next);
    group = next;
    return next;
  };

  for (const message of visible) {
    if (message.type === 'text') {
      const content = message.content ?? '';
      if (!content || content === previousText || isPlanEcho(content)) continue;
      previousText = content;
      const open = group as TaskGroup | null;
      if (open && open.tools.length > 0) {
        closeGroup();
        pending = message;
      } else if (open && open.summary === undefined) {
        open.summary = content;
        open.title = titleOf(content);
      } else if (open) {
        open.texts.push(content);
      } else {
        placePending();
        pending = message;
      }
    } else if (message.type === 'tool_use' && message.name) {
      const call: ToolCall = { use: message, result: results[toolIndex++] };
      const intro = pending as AgentMessage | null;
      if (intro && isShortTitle(intro.content ?? '')) {
        closeGroup();
        const text = (intro.content ?? '').trim();
        openGroup(text, text);
        pending = null;
      } else {
        placePending();
      }
      (group ?? openGroup(DEFAULT_GROUP_TITLE)).tools.push(call);
    } else if (['user', 'result', 'error', 'plan'].includes(message.type)) {
      placePending();
      closeGroup();
      items.push({ kind: 'item', message });
    }
  }
  placePending();
  const last = group as TaskGroup | null;
  if (last && !isRunning) last.completed = true;
  return items;
}

/** Whether two items show the same thing: the same messages, in groups the same texts and calls. */
export function sameDisplayItem(a: DisplayItem, b: DisplayItem): boolean {
  if (a.kind === 'item') return b.kind === 'item' && a.message === b.message;
  if (b.kind === 'item') return false;
  return (
    a.title === b.title &&
    a.summary === b.summary &&
    a.completed === b.completed &&
    sameList(a.texts, b.texts) &&
    sameList(a.tools, b.tools, (x, y) => x.use === y.use && x.result === y.result)
  );
}
