import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Attachment } from '../../agent/events';
import { useLocation, useSearchParams } from 'react-router-dom';
import { useLanguage } from '../../i18n/useLanguage';
import { PageFrame } from '../../components/layout/PageFrame';
import { useSidebar } from '../../components/layout/SidebarProvider';
import { SettingsDialogSlot } from '../../components/layout/SettingsDialogSlot';
import { ChatInput } from '../../components/prompt-box/ChatInput';
import { readLaunchState } from '../../agent/launchState';
import { runOverrideOf } from '../../components/prompt-box/modelChooser';
import { ModelChooser } from '../../components/prompt-box/ModelChooser';
import { useModelChooser } from '../../components/prompt-box/useModelChooser';
import { listedFiles } from './artifacts';
import { DocumentEditBanner } from './DocumentEditBanner';
import { UserBubble } from './MessageItems';
import { MessageList } from './MessageList';
import { PermissionCard } from './PermissionCard';
import { QuestionForm } from './QuestionForm';
import { SIDEBAR_TOGGLE } from './fixedTexts';
import { RightPane } from './RightPane';
import { RunningIndicator } from './RunningIndicator';
import { TaskArtifactPreview } from './TaskArtifactPreview';
import { TaskHeader } from './TaskHeader';
import { useArtifactSelection } from './useArtifactSelection';
import { paneWanted, useRightPaneShown } from './useRightPaneShown';
import { useSkillRegistryRefresh } from './useSkillRegistryRefresh';
import { useAutoScroll } from './useAutoScroll';
import { useScrollToLatest } from './useScrollToLatest';
import { useTaskLivePreview } from './useTaskLivePreview';
import { useTaskView } from './useTaskView';
import { useWindowMatches } from './useWindowMatches';
import { warmUpDrawingOnce } from './drawingWarmUp';
import './task.css';

// The left pane (18rem), a conversation of 480 px and the right pane (280 px) side by side. Below this
// width the right pane folds first; opened by the user there, it folds the left pane instead.
const ROOM_FOR_RIGHT_PANE = '(min-width: 1100px)';

/** Folds the left pane each time `when` turns true. */
function FoldLeftPane({ when }: { when: boolean }) {
  const { setLeftOpen } = useSidebar();
  useEffect(() => {
    if (when) setLeftOpen(false);
  }, [when, setLeftOpen]);
  return null;
}

export function TaskPage() {
  const { t } = useLanguage();
  const [params] = useSearchParams();
  const location = useLocation();
  const taskId = params.get('taskId') ?? undefined;
  // Each history entry carries its own launch state; a task opened from the list has none.
  const launch = useMemo(() => readLaunchState(location.state), [location.state]);
  const view = useTaskView(taskId, launch);
  // A new task is about to run: the faces of its conversation and right pane get ready while its plan
  // is made (a task opened from the list has its own drawing to do first).
  useEffect(() => {
    if (launch.prompt !== undefined) void warmUpDrawingOnce();
  }, [launch.prompt]);
  const chooser = useModelChooser(launch.genTextModel);
  const { agent } = view;
  const live = useTaskLivePreview(taskId, agent.sessionFolder, view.artifacts);
  const selection = useArtifactSelection(taskId, view.artifacts);
  const listed = useMemo(
    () => listedFiles(view.artifacts, view.paneMessages, agent.sessionFolder),
    [view.artifacts, view.paneMessages, agent.sessionFolder],
  );
  const roomy = useWindowMatches(ROOM_FOR_RIGHT_PANE);
  const pane = useRightPaneShown(
    taskId,
    view.loading,
    paneWanted(view.artifacts, live.workingDir, view.paneMessages),
    roomy,
  );
  // An artifact quoted in the chat, waiting to enter the prompt box as a pending attachment.
  const [quoted, setQuoted] = useState<Attachment | null>(null);
  const quoteTaken = useCallback(() => setQuoted(null), []);
  useSkillRegistryRefresh(taskId, launch, {
    messageCount: agent.messages.length,
    isRunning: agent.isRunning,
    phase: agent.phase,
  });
  const [settingsOpen, setSettingsOpen] = useState(false);
  const conversation = useRef<HTMLDivElement>(null);
  const scroll = useAutoScroll(conversation, agent.messages.length, agent.isRunning, view.loading ? null : taskId);
  // Pages let go below the ones held are read again on the way to the end.
  const toEnd = useScrollToLatest(agent.later, agent.showLatestMessages, scroll);
  const paneToggleTitle = pane.shown ? SIDEBAR_TOGGLE.hide : SIDEBAR_TOGGLE.show;
  // The conversation's first message, read with its latest page when the rows before it are not read yet.
  const first = agent.earlier ? agent.earlier.first : agent.messages[0];
  const showPrompt = view.title && !(first?.type === 'user' && first.content === view.title);
  const firstUser = first?.type === 'user' ? first : agent.messages.find((m) => m.type === 'user');

  return (
    <PageFrame
      sidebar={{ tasks: view.tasks, runningTaskIds: view.runningTaskIds, currentTaskId: taskId, ...view.handlers }}
    >
      <FoldLeftPane when={pane.shown && !roomy} />
      {/* An open preview folds it too. */}
      <FoldLeftPane when={selection.previewOpen} />
      <div className="task-page">
        <div className={`task-main${selection.previewOpen ? ' beside-preview' : ''}`}>
          <TaskHeader taskId={taskId} title={view.title} isRunning={agent.isRunning} onRename={view.renameTitle}>
            <button
              type="button"
              className="icon-button pane-toggle"
              onClick={pane.toggle}
              title={paneToggleTitle}
              aria-label={paneToggleTitle}
              aria-pressed={pane.shown}
            >
              ◧
            </button>
          </TaskHeader>
          {launch.promptDocumentEdit && (
            <DocumentEditBanner
              taskId={taskId}
              edit={launch.promptDocumentEdit}
              messages={view.latestMessages}
              isRunning={agent.isRunning}
            />
          )}
          <div className="conversation" ref={conversation} onScroll={scroll.onScroll}>
            {view.loading ? (
              <p className="muted">{t.common.loading}</p>
            ) : (
              <>
                {showPrompt && (
                  <UserBubble
                    message={{
                      type: 'user',
                      content: view.title,
                      attachments: launch.attachments ?? firstUser?.attachments,
                    }}
                  />
                )}
                <MessageList
                  messages={agent.messages}
                  isRunning={agent.isRunning}
                  followsEnd={scroll.following}
                  phase={agent.phase}
                  onApprove={() => void agent.approvePlan()}
                  onReject={agent.rejectPlan}
                  onOpenSettings={() => setSettingsOpen(true)}
                  scrollElement={conversation}
                  earlier={agent.earlier}
                  onReachEarlier={agent.loadEarlierMessages}
                  marks={agent.marks}
                  later={agent.later}
                  onReachLater={agent.loadLaterMessages}
                />
                {agent.isRunning && <RunningIndicator messages={agent.messages} progress={agent.progress} />}
                {agent.pendingPermission && (
                  <PermissionCard permission={agent.pendingPermission} onAnswer={agent.respondToPermission} />
                )}
                {agent.pendingQuestion && (
                  <QuestionForm
                    pending={agent.pendingQuestion}
                    onSubmit={(id, answers) => void agent.respondToQuestion(id, answers)}
                  />
                )}
              </>
            )}
            {scroll.showButton && (
              <button
                type="button"
                className="scroll-to-bottom"
                title={t.common.scrollToBottom}
                aria-label={t.common.scrollToBottom}
                onClick={toEnd}
              >
                ↓
              </button>
            )}
          </div>
          <ChatInput
            placeholder={t.home.reply}
            initialValue={launch.draftPrompt ?? ''}
            isRunning={agent.isRunning}
            onSubmit={(text, attachments) => view.send(text, attachments, runOverrideOf(chooser.selected))}
            onStop={() => void agent.stopAgent()}
            modelChooser={<ModelChooser {...chooser} disabled={agent.isRunning} />}
            pendingAttachment={quoted}
            onPendingAttachmentConsumed={quoteTaken}
          />
        </div>
        {selection.previewOpen && (
          <TaskArtifactPreview
            artifact={selection.selected}
            listed={listed}
            live={live}
            onClose={selection.closePreview}
          />
        )}
        {pane.shown && (
          <RightPane
            messages={view.paneMessages}
            artifacts={view.artifacts}
            sessionFolder={agent.sessionFolder}
            listed={listed}
            selectedId={selection.selected?.id}
            onOpen={selection.open}
            onQuote={setQuoted}
          />
        )}
      </div>
      <SettingsDialogSlot open={settingsOpen} onOpenChange={setSettingsOpen} initialCategory="model" />
    </PageFrame>
  );
}
