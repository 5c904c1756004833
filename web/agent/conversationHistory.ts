// The conversation a follow-up run sends: the task's prompt, then user turns and the agent's work
// between them, each text cut to a fixed length, keeping only the most recent turns.
import { describeAgentError } from './describeAgentError';
import type { AgentMessage } from './events';

export interface ConversationEntry {
  role: 'user' | 'assistant';
  content: string;
  imagePaths?: string[];
}

const USER_LIMIT = 2000;
const ASSISTANT_LIMIT = 1200;
const DEFAULT_TURNS = 20;

/** The text itself when within `limit`, else its start and a marker with the number of cut characters. */
export function truncate(text: string, limit: number): string {
  return text.length <= limit ? text : `${text.slice(0, limit)}... [truncated ${text.length - limit} chars]`;
}

function serialise(value: unknown): string {
  if (value === undefined || value === null) return '';
  return typeof value === 'string' ? value : JSON.stringify(value, null, 2);
}

function isEmpty(value: unknown): boolean {
  if (value === undefined || value === null || value === '') return true;
  return typeof value === 'object' && Object.keys(value).length === 0;
}

/** What one message adds to the assistant's part of the history (empty for none). */
function assistantPart(message: AgentMessage): string {
  switch (message.type) {
    case 'text':
      return message.content ? `${truncate(message.content, ASSISTANT_LIMIT)}\n` : '';
    case 'tool_use': {
      const name = message.name || 'UnknownTool';
      if (isEmpty(message.input)) return `[Tool ${name} called]\n`;
      return `${truncate(`[Tool ${name} called with input]\n${serialise(message.input)}`, ASSISTANT_LIMIT)}\n`;
    }
    case 'tool_result':
      if (isEmpty(message.output)) return '[Tool result received with no output]\n';
      return `${truncate(`[Tool result]\n${serialise(message.output)}`, ASSISTANT_LIMIT)}\n`;
    case 'error':
      return message.message
        ? `[Execution error]\n${describeAgentError(message.error, message.message).message}\n`
        : '';
    default:
      return '';
  }
}

/** The history of a task for a follow-up request, at most 2 × `maxTurns` entries (0 counts as 20). */
export function buildConversationHistory(
  initialPrompt: string,
  messages: AgentMessage[],
  maxTurns = DEFAULT_TURNS,
): ConversationEntry[] {
  const entries: ConversationEntry[] = [];
  if (initialPrompt) entries.push({ role: 'user', content: initialPrompt });
  let buffer = '';
  const flush = () => {
    if (buffer.trim()) entries.push({ role: 'assistant', content: buffer.trim() });
    buffer = '';
  };
  for (const message of messages) {
    if (message.type !== 'user') {
      buffer += assistantPart(message);
      continue;
    }
    flush();
    const imagePaths = (message.attachments ?? [])
      .filter((a) => a.type === 'image' && a.path)
      .map((a) => a.path as string);
    const entry: ConversationEntry = { role: 'user', content: truncate(message.content ?? '', USER_LIMIT) };
    if (imagePaths.length > 0) entry.imagePaths = imagePaths;
    entries.push(entry);
  }
  flush();
  const keep = 2 * (maxTurns > 0 ? maxTurns : DEFAULT_TURNS);
  if (entries.length <= keep) return entries;
  console.log(`[conversation] Truncating history from ${entries.length} to ${keep} entries`);
  return entries.slice(entries.length - keep);
}
