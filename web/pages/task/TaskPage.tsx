import { useRef, useState } from 'react';
import { useLocation, useSearchParams } from 'react-router-dom';
import { useLanguage } from '../../i18n/LanguageProvider';
import { PageFrame } from '../frame/PageFrame';
import { SettingsDialog } from '../frame/SettingsDialog';
import { ChatInput } from '../home/ChatInput';
import { readLaunchState } from '../home/launchState';
import { UserBubble } from './MessageItems';
import { MessageList } from './MessageList';
import { PermissionCard } from './PermissionCard';
import { QuestionForm } from './QuestionForm';
import { LivePreviewPanel } from './LivePreviewPanel';
import { RightPane } from './RightPane';
import { RunningIndicator } from './RunningIndicator';
import { TaskHeader } from './TaskHeader';
import { useAutoScroll } from './useAutoScroll';
import { useTaskLivePreview } from './useTaskLivePreview';
import { useTaskView } from './useTaskView';
import './task.css';

export function TaskPage() {
  const { t } = useLanguage();
  const [params] = useSearchParams();
  const location = useLocation();
  const taskId = params.get('taskId') ?? undefined;
  const [launch] = useState(() => readLaunchState(location.state));
  const view = useTaskView(taskId, launch);
  const { agent } = view;
  const live = useTaskLivePreview(taskId, agent.sessionFolder, view.artifacts);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const conversation = useRef<HTMLDivElement>(null);
  const scroll = useAutoScroll(conversation, agent.messages.length, agent.isRunning);
  const showPrompt = view.title && !(agent.messages[0]?.type === 'user' && agent.messages[0].content === view.title);

  return (
    <PageFrame sidebar={{ tasks: view.tasks, runningTaskIds: view.runningTaskIds, currentTaskId: taskId, ...view.handlers }}>
      <div className="task-page">
        <div className="task-main">
          <TaskHeader taskId={taskId} title={view.title} isRunning={agent.isRunning} onRename={view.renameTitle} />
          <div className="conversation" ref={conversation} onScroll={scroll.onScroll}>
            {view.loading ? (
              <p className="muted">{t.common.loading}</p>
            ) : (
              <>
                {showPrompt && <UserBubble message={{ type: 'user', content: view.title, attachments: launch.attachments ?? agent.messages.find((m) => m.type === 'user')?.attachments }} />}
                <MessageList messages={agent.messages} isRunning={agent.isRunning} phase={agent.phase} onApprove={() => void agent.approvePlan()} onReject={agent.rejectPlan} onOpenSettings={() => setSettingsOpen(true)} />
                {agent.isRunning && <RunningIndicator messages={agent.messages} progress={agent.progress} />}
                {agent.pendingPermission && <PermissionCard permission={agent.pendingPermission} onAnswer={agent.respondToPermission} />}
                {agent.pendingQuestion && <QuestionForm pending={agent.pendingQuestion} onSubmit={(id, answers) => void agent.respondToQuestion(id, answers)} />}
              </>
            )}
            {scroll.showButton && (
              <button type="button" className="scroll-to-bottom" title={t.common.scrollToBottom} aria-label={t.common.scrollToBottom} onClick={scroll.scrollToBottom}>
                ↓
              </button>
            )}
          </div>
          <ChatInput placeholder={t.home.reply} initialValue={launch.draftPrompt ?? ''} isRunning={agent.isRunning} onSubmit={view.send} onStop={() => void agent.stopAgent()} />
        </div>
        <RightPane messages={agent.messages} artifacts={view.artifacts} onSelectHtml={live.select} selectedId={live.selected?.id}>
          {live.shown && <LivePreviewPanel url={live.preview.previewUrl} status={live.preview.status} error={live.preview.error} onStart={live.start} onStop={() => void live.preview.stopPreview()} onClose={live.close} />}
        </RightPane>
      </div>
      <SettingsDialog open={settingsOpen} onOpenChange={setSettingsOpen} initialCategory="model" />
    </PageFrame>
  );
}
