import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/LanguageProvider';
import { runningText } from './toolSummary';

export function RunningIndicator({ messages }: { messages: AgentMessage[] }) {
  const { t } = useLanguage();
  const lastTool = [...messages].reverse().find((m) => m.type === 'tool_use');
  return (
    <p className="running-indicator" role="status">
      <span className="spinner" /> {runningText(lastTool?.name, lastTool?.input, t.task.thinking)}
    </p>
  );
}
