import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/useLanguage';
import { runningText } from './toolSummary';

/** What the run does now (from its last tool use), and below it the server's progress text. */
export function RunningIndicator({ messages, progress }: { messages: AgentMessage[]; progress?: string }) {
  const { t } = useLanguage();
  const lastTool = [...messages].reverse().find((m) => m.type === 'tool_use');
  return (
    <div className="running-indicator" role="status">
      <p>
        <span className="spinner" /> {runningText(lastTool?.name, lastTool?.input, t.task.thinking)}
      </p>
      {progress && <p className="progress-text">{progress}</p>}
    </div>
  );
}
