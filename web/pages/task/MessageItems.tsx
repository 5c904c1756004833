import { memo } from 'react';
import type { AgentMessage } from '../../agent/events';
import { describeAgentError } from '../../agent/describeAgentError';
import { useLanguage } from '../../i18n/useLanguage';
import { fillPlaceholders } from '../../i18n/translate';
import { CopyButton } from '../../components/CopyButton';
import { Logo } from '../../components/Logo';
import { MarkdownContent } from '../../components/markdown/MarkdownContent';
import { AttachmentImage } from './AttachmentImage';
import { GENERATING, RESULT_SEPARATOR } from './fixedTexts';

export function UserBubble({ message }: { message: AgentMessage }) {
  return (
    <div className="user-message">
      <div className="user-bubble">
        {message.attachments?.map((a) =>
          a.type === 'image' ? (
            <AttachmentImage key={a.id} attachment={a} />
          ) : (
            <span key={a.id} className="attachment-name">
              {a.name}
            </span>
          ),
        )}
        <p>{message.content}</p>
      </div>
      <CopyButton text={message.content ?? ''} />
    </div>
  );
}

/** A text still streaming is shown as it comes, as plain text; it is read as Markdown once it settles. */
export const TextMessage = memo(function TextMessage({ message }: { message: AgentMessage }) {
  return (
    <div className="text-message">
      <Logo className="message-logo" />
      <div>
        {message.isStreaming ? (
          <div className="markdown streaming-text">{message.content ?? ''}</div>
        ) : (
          <MarkdownContent content={message.content ?? ''} />
        )}
        {message.isStreaming && <span className="generating">{GENERATING}</span>}
        <CopyButton text={message.content ?? ''} />
      </div>
    </div>
  );
});

export function ResultLine({ message }: { message: AgentMessage }) {
  const { t } = useLanguage();
  if (!message.subtype || message.subtype === 'success') return null;
  const maxTurns = message.subtype === 'error_max_turns';
  const text = maxTurns
    ? t.common.errors.agentInterruptedNeedsContinue
    : fillPlaceholders(t.common.errors.agentStoppedWithReason, { reason: message.subtype });
  const parts = [text];
  if (typeof message.cost === 'number') parts.push(`$${message.cost.toFixed(4)}`);
  if (typeof message.duration === 'number') parts.push(`${(message.duration / 1000).toFixed(1)}s`);
  return <p className={`result-line ${maxTurns ? 'warning' : 'error'}`}>{parts.join(RESULT_SEPARATOR)}</p>;
}

export function ErrorMessage({ message, onOpenSettings }: { message: AgentMessage; onOpenSettings: () => void }) {
  const { t } = useLanguage();
  const shown = describeAgentError(message.error, message.message);
  return (
    <div className={`error-message ${shown.tone}`} role="alert">
      <p>{shown.message}</p>
      {shown.action && (
        <button type="button" className="link-button" onClick={onOpenSettings}>
          {shown.action === 'model' ? t.common.errors.configureModel : t.common.errors.configureApiKey}
        </button>
      )}
    </div>
  );
}
