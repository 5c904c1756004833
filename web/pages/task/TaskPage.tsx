import { useMemo, useState } from 'react';
import { useLocation, useSearchParams } from 'react-router-dom';
import { useLanguage } from '../../i18n/LanguageProvider';
import { PageFrame } from '../frame/PageFrame';
import { SettingsDialog } from '../frame/SettingsDialog';
import { ChatInput } from '../home/ChatInput';
import { readLaunchState } from '../home/launchState';
import { runOverrideOf } from '../home/modelChooser';
import { ModelChooser } from '../home/ModelChooser';
import { useModelChooser } from '../home/useModelChooser';
import { DocumentEditBanner } from './DocumentEditBanner';
import { MessageList } from './MessageList';
import { QuestionForm } from './QuestionForm';
import { LivePreviewPanel } from './LivePreviewPanel';
import { RightPane } from './RightPane';
import { RunningIndicator } from './RunningIndicator';
import { useSkillRegistryRefresh } from './useSkillRegistryRefresh';
import { useTaskLivePreview } from './useTaskLivePreview';
import { useTaskView } from './useTaskView';
import './task.css';

const TITLE_LENGTH = 40;

export function TaskPage() {
  const { t } = useLanguage();
  const [params] = useSearchParams();
  const location = useLocation();
  const taskId = params.get('taskId') ?? undefined;
  // Each history entry carries its own launch state; a task opened from the list has none.
  const launch = useMemo(() => readLaunchState(location.state), [location.state]);
  const view = useTaskView(taskId, launch);
  const chooser = useModelChooser(launch.genTextModel);
  const { agent } = view;
  const live = useTaskLivePreview(taskId, agent.sessionFolder, view.artifacts);
  useSkillRegistryRefresh(taskId, launch, { messageCount: agent.messages.length, isRunning: agent.isRunning, phase: agent.phase });
  const [settingsOpen, setSettingsOpen] = useState(false);
  const title = view.title.length > TITLE_LENGTH ? `${view.title.slice(0, TITLE_LENGTH)}...` : view.title || `Task ${taskId ?? ''}`;
  const showPrompt = view.title && !(agent.messages[0]?.type === 'user' && agent.messages[0].content === view.title);

  return (
    <PageFrame sidebar={{ tasks: view.tasks, runningTaskIds: view.runningTaskIds, currentTaskId: taskId, ...view.handlers }}>
      <div className="task-page">
        <div className="task-main">
          <header className="task-header">
            <h1 title={view.title}>{title}</h1>
            {agent.isRunning && <span className="pulse-dot" aria-label={t.task.running} />}
          </header>
          {launch.promptDocumentEdit && <DocumentEditBanner taskId={taskId} edit={launch.promptDocumentEdit} messages={agent.messages} isRunning={agent.isRunning} />}
          <div className="conversation">
            {view.loading ? (
              <p className="muted">{t.common.loading}</p>
            ) : (
              <>
                {showPrompt && <div className="user-bubble"><p>{view.title}</p></div>}
                <MessageList messages={agent.messages} isRunning={agent.isRunning} phase={agent.phase} onApprove={() => void agent.approvePlan()} onReject={agent.rejectPlan} onOpenSettings={() => setSettingsOpen(true)} />
                {agent.isRunning && <RunningIndicator messages={agent.messages} />}
                {agent.pendingQuestion && <QuestionForm pending={agent.pendingQuestion} onSubmit={(id, answers) => void agent.respondToQuestion(id, answers)} />}
              </>
            )}
          </div>
          <ChatInput
            placeholder={t.home.reply}
            initialValue={launch.draftPrompt ?? ''}
            isRunning={agent.isRunning}
            onSubmit={(text, attachments) => view.send(text, attachments, runOverrideOf(chooser.selected))}
            onStop={() => void agent.stopAgent()}
            modelChooser={<ModelChooser {...chooser} disabled={agent.isRunning} />}
          />
        </div>
        <RightPane messages={agent.messages} artifacts={view.artifacts} onSelectHtml={live.select} selectedId={live.selected?.id}>
          {live.shown && <LivePreviewPanel url={live.preview.previewUrl} status={live.preview.status} error={live.preview.error} onStart={live.start} onStop={() => void live.preview.stopPreview()} onClose={live.close} />}
        </RightPane>
      </div>
      <SettingsDialog open={settingsOpen} onOpenChange={setSettingsOpen} initialCategory="model" />
    </PageFrame>
  );
}
