import type { AgentMessage } from '../../agent/events';
import type { Phase } from '../../agent/useAgent';
import { ErrorMessage, ResultLine, TextMessage, UserBubble } from './MessageItems';
import { groupMessages } from './messageGroups';
import { PlanCard } from './PlanCard';
import { TaskGroupView } from './TaskGroupView';

export interface MessageListProps {
  messages: AgentMessage[];
  isRunning: boolean;
  phase: Phase;
  onApprove: () => void;
  onReject: () => void;
  onOpenSettings: () => void;
}

function SingleMessage({ message, ...props }: Omit<MessageListProps, 'messages'> & { message: AgentMessage }) {
  switch (message.type) {
    case 'user':
      return <UserBubble message={message} />;
    case 'text':
      return <TextMessage message={message} />;
    case 'result':
      return <ResultLine message={message} />;
    case 'error':
      return <ErrorMessage message={message} onOpenSettings={props.onOpenSettings} />;
    case 'plan':
      return message.plan ? (
        <PlanCard
          plan={message.plan}
          awaitingApproval={props.phase === 'awaiting_approval'}
          onApprove={props.onApprove}
          onReject={props.onReject}
        />
      ) : null;
    default:
      return null;
  }
}

export function MessageList({ messages, ...props }: MessageListProps) {
  return (
    <div className="message-list">
      {groupMessages(messages, props.isRunning).map((item, i) =>
        item.kind === 'group' ? (
          <TaskGroupView key={i} group={item} isRunning={props.isRunning} />
        ) : (
          <SingleMessage key={i} message={item.message} {...props} />
        ),
      )}
    </div>
  );
}
