import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/LanguageProvider';
import { Dialog } from '../frame/Dialog';
import { TOOL_DIALOG } from './fixedTexts';
import type { ToolCall } from './messageGroups';
import { toolDisplayName, truncateOutput, unwrapToolError } from './toolSummary';

const OUTPUT_LIMIT = 10000;

const inputText = (input: AgentMessage['input']) => (input && Object.keys(input).length > 0 ? JSON.stringify(input, null, 2) : TOOL_DIALOG.noInput);

/** The details of one finished tool call: its input and its output. */
export function ToolDialog({ call, onClose }: { call: ToolCall; onClose: () => void }) {
  const { t } = useLanguage();
  const name = toolDisplayName(call.use.name ?? '', t.task.skills);
  const isError = Boolean(call.result?.isError);
  const output = call.result?.output ? truncateOutput(unwrapToolError(call.result.output), OUTPUT_LIMIT) : '';
  return (
    <Dialog open onClose={onClose} title={name} className="tool-dialog">
      <span className={`badge ${isError ? 'error' : 'info'}`}>{isError ? TOOL_DIALOG.error : TOOL_DIALOG.info}</span>
      <h3>{TOOL_DIALOG.input}</h3>
      <pre>{inputText(call.use.input)}</pre>
      <h3>{TOOL_DIALOG.output}</h3>
      <pre>{output || TOOL_DIALOG.noOutput}</pre>
    </Dialog>
  );
}
