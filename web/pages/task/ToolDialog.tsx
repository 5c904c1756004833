import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/useLanguage';
import { Dialog } from '../../components/Dialog';
import { TOOL_DIALOG } from './fixedTexts';
import type { ToolCall } from './messageGroups';
import { toolDisplayName, truncateOutput, unwrapToolError } from './toolSummary';

const OUTPUT_LIMIT = 10000;

const inputText = (input: AgentMessage['input']) =>
  input && Object.keys(input).length > 0 ? JSON.stringify(input, null, 2) : TOOL_DIALOG.noInput;

export interface ToolDetailsProps {
  title: string;
  /** "error" or "info" shows that badge; none shows no badge. */
  badge?: 'error' | 'info';
  input: AgentMessage['input'];
  /** The output as shown, already cut; empty shows "No output". */
  output: string;
  onClose: () => void;
}

/** A dialog with one tool call's input and output. */
export function ToolDetailsDialog({ title, badge, input, output, onClose }: ToolDetailsProps) {
  return (
    <Dialog open onClose={onClose} title={title} className="tool-dialog">
      {badge && <span className={`badge ${badge}`}>{badge === 'error' ? TOOL_DIALOG.error : TOOL_DIALOG.info}</span>}
      <h3>{TOOL_DIALOG.input}</h3>
      <pre>{inputText(input)}</pre>
      <h3>{TOOL_DIALOG.output}</h3>
      <pre>{output || TOOL_DIALOG.noOutput}</pre>
    </Dialog>
  );
}

/** The details of one finished tool call of the conversation. */
export function ToolDialog({ call, onClose }: { call: ToolCall; onClose: () => void }) {
  const { t } = useLanguage();
  const output = call.result?.output ? truncateOutput(unwrapToolError(call.result.output), OUTPUT_LIMIT) : '';
  return (
    <ToolDetailsDialog
      title={toolDisplayName(call.use.name ?? '', t.task.skills)}
      badge={call.result?.isError ? 'error' : 'info'}
      input={call.use.input}
      output={output}
      onClose={onClose}
    />
  );
}
