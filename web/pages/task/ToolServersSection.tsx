// The tool-server tools a conversation used, each opening a dialog with its input and output.
import { useState } from 'react';
import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/useLanguage';
import { TOOL_DIALOG } from './fixedTexts';
import { CappedList } from './PaneParts';
import { ToolDetailsDialog } from './ToolDialog';
import { toolServerCalls, truncatedOutput, type ToolServerCall } from './toolServers';

function ToolServerDialog({ call, onClose }: { call: ToolServerCall; onClose: () => void }) {
  return (
    <ToolDetailsDialog
      title={call.name}
      badge={call.isError ? 'error' : undefined}
      input={call.input}
      output={call.output ? truncatedOutput(call.output) : ''}
      onClose={onClose}
    />
  );
}

export function ToolServersSection({ messages }: { messages: AgentMessage[] }) {
  const { t } = useLanguage();
  const [shown, setShown] = useState<ToolServerCall | null>(null);
  const calls = toolServerCalls(messages);
  if (calls.length === 0) return <p className="muted">{t.task.noTools}</p>;
  return (
    <>
      <CappedList
        items={calls}
        limit={5}
        className="tool-server-list"
        render={(call) => (
          <li key={call.id}>
            <button type="button" className="link-button" onClick={() => setShown(call)}>
              {call.name}
            </button>
            {call.isError && <span className="badge error">{TOOL_DIALOG.error}</span>}
          </li>
        )}
      />
      {shown && <ToolServerDialog call={shown} onClose={() => setShown(null)} />}
    </>
  );
}
