// The tool-server calls of a conversation (tools named "mcp__<server>__<tool>"), each with its result.
import type { AgentMessage } from '../../agent/events';
import { truncateOutput } from './toolSummary';

export interface ToolServerCall {
  id: string;
  name: string;
  input?: Record<string, unknown>;
  output?: string;
  isError: boolean;
}

/** The tool's name: the third part of "mcp__server__tool", else the server. */
export function toolServerName(name: string): string {
  const parts = name.split('__');
  return parts[2] || parts[1] || name;
}

/** Every tool-server use in order, paired with the result that names its id. */
export function toolServerCalls(messages: AgentMessage[]): ToolServerCall[] {
  const results = new Map(messages.filter((m) => m.type === 'tool_result' && m.toolUseId).map((m) => [m.toolUseId, m]));
  return messages.flatMap((m, i) => {
    if (m.type !== 'tool_use' || !m.name?.startsWith('mcp__')) return [];
    const result = m.id ? results.get(m.id) : undefined;
    return [
      {
        id: m.id ?? `tool-${i}`,
        name: toolServerName(m.name),
        input: m.input,
        output: result?.output,
        isError: result?.isError === true,
      },
    ];
  });
}

/** An output as the tool-server dialog shows it: at most 5000 characters, then the truncation mark. */
export const truncatedOutput = (output: string, limit = 5000) => truncateOutput(output, limit);
