// The tool-server tools a conversation used, each opening a dialog with its input and output.
import { useState } from 'react';
import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/LanguageProvider';
import { Dialog } from '../frame/Dialog';
import { TOOL_DIALOG } from './fixedTexts';
import { CappedList } from './PaneParts';
import { toolServerCalls, truncatedOutput, type ToolServerCall } from './toolServers';

function ToolServerDialog({ call, onClose }: { call: ToolServerCall; onClose: () => void }) {
  return (
    <Dialog open onClose={onClose} title={call.name} className="tool-dialog">
      {call.isError && <span className="badge error">{TOOL_DIALOG.error}</span>}
      <h4>{TOOL_DIALOG.input}</h4>
      <pre>{call.input ? JSON.stringify(call.input, null, 2) : TOOL_DIALOG.noInput}</pre>
      <h4>{TOOL_DIALOG.output}</h4>
      <pre>{call.output ? truncatedOutput(call.output) : TOOL_DIALOG.noOutput}</pre>
    </Dialog>
  );
}

export function ToolServersSection({ messages }: { messages: AgentMessage[] }) {
  const { t } = useLanguage();
  const [shown, setShown] = useState<ToolServerCall | null>(null);
  const calls = toolServerCalls(messages);
  if (calls.length === 0) return <p className="muted">{t.task.noTools}</p>;
  return (
    <>
      <CappedList items={calls} limit={5} className="tool-server-list" render={(call) => (
        <li key={call.id}>
          <button type="button" className="link-button" onClick={() => setShown(call)}>{call.name}</button>
          {call.isError && <span className="badge error">{TOOL_DIALOG.error}</span>}
        </li>
      )} />
      {shown && <ToolServerDialog call={shown} onClose={() => setShown(null)} />}
    </>
  );
}
