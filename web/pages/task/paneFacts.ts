// What the right pane reads of a conversation, in a short form: a long conversation is held on screen
// a few pages at a time, and the pane still lists what the whole of it holds (uploaded and written
// files, files mentioned, tool-server calls, skills). A message's short form is the same kind of
// message with only what the pane reads, so the pane's own functions serve both forms.
import type { AgentMessage } from '../../agent/events';
import { mentionsFiles, withMentionsOf } from './artifacts';

const TOOL_SERVER = 'mcp__';

/** The tool-server dialog shows 5,000 characters of an output; one more keeps its mark of a cut. */
const DIALOG_OUTPUT_CHARS = 5001;

function toolUseFacts(message: AgentMessage): AgentMessage {
  const { type, id, name, input } = message;
  if (name?.startsWith(TOOL_SERVER)) return message;
  if (name === 'Write') return { type, id, name, input: { file_path: input?.file_path, content: input?.content } };
  if (name === 'Skill') return { type, id, name, input: { skill: input?.skill } };
  return { type, id, name };
}

/** The ids of the tool-server calls among `messages`. */
export const toolServerUsesIn = (messages: AgentMessage[]) =>
  new Set(messages.flatMap((m) => (m.type === 'tool_use' && m.id && m.name?.startsWith(TOOL_SERVER) ? [m.id] : [])));

/**
 * The short forms of the messages the pane reads, in order. A tool result keeps its output only when
 * it answers a tool-server call among `messages` (or `toolServerUses`, when given).
 */
export function paneFactsOf(
  messages: AgentMessage[],
  toolServerUses: Set<string> = toolServerUsesIn(messages),
): AgentMessage[] {
  return messages.flatMap((m): AgentMessage[] => {
    switch (m.type) {
      case 'user':
        return m.attachments?.length ? [{ type: 'user', content: '', attachments: m.attachments }] : [];
      case 'tool_use':
        return [toolUseFacts(m)];
      case 'tool_result': {
        const answers = Boolean(m.toolUseId && toolServerUses.has(m.toolUseId));
        if (!answers && !mentionsFiles(m)) return [];
        const output = answers ? (m.output ?? '').slice(0, DIALOG_OUTPUT_CHARS) : '';
        return [withMentionsOf(m, { type: 'tool_result', toolUseId: m.toolUseId, isError: m.isError, output })];
      }
      case 'text':
        return mentionsFiles(m) ? [withMentionsOf(m, { type: 'text', content: '' })] : [];
      default:
        return [];
    }
  });
}
