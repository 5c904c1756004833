import { useRef, useState } from 'react';
import { NavLink, useNavigate } from 'react-router-dom';
import { useTarnwick } from '../../account/AccountProvider';
import type { TaskRecord } from '../../data/types';
import { useAppName, useLanguage } from '../../i18n/useLanguage';
import { useAlwaysOnTop } from './alwaysOnTop';
import { GUEST_NICKNAME, inviteTexts } from './fixedTexts';
import { Icon, type IconName } from '../Icon';
import { InviteDialog } from './InviteDialog';
import { Logo } from '../Logo';
import { SettingsDialogSlot } from './SettingsDialogSlot';
import { useSidebar } from './SidebarProvider';
import { DeleteTaskDialog, RenameTaskDialog } from './TaskDialogs';
import { taskIconFor } from './taskIcon';
import { TaskMenu } from './TaskMenu';

export interface LeftSidebarProps {
  tasks: TaskRecord[];
  currentTaskId?: string;
  onDeleteTask?: (id: string) => void;
  onToggleFavorite?: (id: string, favorite: boolean) => void;
  onTogglePinned?: (id: string, pinned: boolean) => void;
  onRenameTask?: (id: string, title: string) => void;
  runningTaskIds?: string[];
}

const VISIBLE_TASKS = 10;
const OPENING_MARK_MS = 100;

const navEntries: { to: string; key: 'newTask' | 'knowledgeBase' | 'skills' | 'dataEngine'; icon: IconName }[] = [
  { to: '/', key: 'newTask', icon: 'plus' },
  { to: '/knowledge', key: 'knowledgeBase', icon: 'book' },
  { to: '/skills', key: 'skills', icon: 'sparkles' },
  { to: '/data-engine', key: 'dataEngine', icon: 'database' },
];

/** The navigation pane; it never writes records itself but calls the page's handlers. */
export function LeftSidebar({
  tasks,
  currentTaskId,
  onDeleteTask,
  onToggleFavorite,
  onTogglePinned,
  onRenameTask,
  runningTaskIds = [],
}: LeftSidebarProps) {
  const { t } = useLanguage();
  const { appName } = useAppName();
  const { leftOpen, toggleLeft } = useSidebar();
  const { isAlwaysOnTop, toggleAlwaysOnTop } = useAlwaysOnTop();
  const { user } = useTarnwick();
  const navigate = useNavigate();
  const [openingId, setOpeningId] = useState<string | null>(null);
  const opening = useRef(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [inviteOpen, setInviteOpen] = useState(false);
  const [deleting, setDeleting] = useState<string | null>(null);
  const [renaming, setRenaming] = useState<TaskRecord | null>(null);
  const [listPopup, setListPopup] = useState(false);

  const openTask = (id: string) => {
    if (id === currentTaskId || opening.current) return;
    opening.current = true;
    setOpeningId(id);
    requestAnimationFrame(() => {
      navigate(`/task?${new URLSearchParams({ taskId: id })}`);
      setTimeout(() => {
        opening.current = false;
        setOpeningId(null);
      }, OPENING_MARK_MS);
    });
  };

  const confirmDelete = () => {
    const id = deleting;
    setDeleting(null);
    if (!id) return;
    onDeleteTask?.(id);
    if (id === currentTaskId) navigate('/');
  };

  const renderRows = (compact: boolean) => (
    <ul className="task-list">
      {tasks.slice(0, VISIBLE_TASKS).map((task) => {
        const running = runningTaskIds.includes(task.id);
        const isOpening = openingId === task.id;
        return (
          <li key={task.id}>
            <div
              role="button"
              tabIndex={0}
              className="task-row"
              aria-current={task.id === currentTaskId || isOpening ? 'true' : undefined}
              data-opening={isOpening || undefined}
              onClick={() => openTask(task.id)}
              onKeyDown={(e) => e.key === 'Enter' && openTask(task.id)}
            >
              <span className="task-icon">
                <Icon
                  name={isOpening ? 'spinner' : taskIconFor(task.prompt)}
                  className={isOpening ? 'spin' : undefined}
                />
                {running && <span className="running-dot" data-testid="running-dot" />}
              </span>
              <span className="task-title">{task.prompt}</span>
              {task.pinned && <Icon name="pin" className="mark" />}
              {task.favorite && <Icon name="star" className="mark" />}
              {running ? (
                <Icon name="spinner" className="spin" />
              ) : (
                <TaskMenu
                  task={task}
                  compact={compact}
                  actions={{
                    onRename: () => setRenaming(task),
                    onTogglePinned: () => {
                      console.log('[LeftSidebar] Toggle pinned for task:', task.id, task.pinned, !task.pinned);
                      onTogglePinned?.(task.id, !task.pinned);
                    },
                    onToggleFavorite: () => onToggleFavorite?.(task.id, !task.favorite),
                    onDelete: () => setDeleting(task.id),
                  }}
                />
              )}
            </div>
          </li>
        );
      })}
      {tasks.length > VISIBLE_TASKS && (
        <li>
          <NavLink to="/library" className="task-more">
            {t.common.more}
          </NavLink>
        </li>
      )}
    </ul>
  );

  const footer = (
    <div className="sidebar-footer">
      <button
        type="button"
        className="sidebar-button"
        onClick={() => setInviteOpen(true)}
        aria-label={t.sidebar.inviteFriends.title}
        data-tooltip={leftOpen ? undefined : t.sidebar.inviteFriends.title}
      >
        <Icon name="gift" />
        {leftOpen && (
          <span className="two-lines">
            <span>{t.sidebar.inviteFriends.title}</span>
            <small>{inviteTexts.buttonSubtitle}</small>
          </span>
        )}
      </button>
      <button
        type="button"
        className="sidebar-button"
        onClick={() => setSettingsOpen(true)}
        aria-label={t.nav.settings}
        data-tooltip={leftOpen ? undefined : t.nav.settings}
      >
        {user?.avatar ? <img className="avatar" src={user.avatar} alt="" /> : <Icon name="user" />}
        {leftOpen && <span>{user?.nickname || GUEST_NICKNAME}</span>}
      </button>
    </div>
  );

  return (
    <aside className={`left-sidebar ${leftOpen ? 'expanded' : 'collapsed'}`} aria-label={appName}>
      {leftOpen ? (
        <div className="sidebar-header">
          <Logo />
          <span className="app-name">{appName}</span>
          <button
            type="button"
            className={`icon-button ${isAlwaysOnTop ? 'active' : ''}`}
            aria-pressed={isAlwaysOnTop}
            title={isAlwaysOnTop ? t.sidebar.window.unpinWindow : t.sidebar.window.pinWindow}
            aria-label={isAlwaysOnTop ? t.sidebar.window.unpinWindow : t.sidebar.window.pinWindow}
            onClick={() => void toggleAlwaysOnTop()}
          >
            <Icon name="pin" />
          </button>
          <button type="button" className="icon-button" aria-expanded="true" aria-label={appName} onClick={toggleLeft}>
            <Icon name="collapse" />
          </button>
        </div>
      ) : (
        <button
          type="button"
          className="sidebar-header logo-button"
          aria-expanded="false"
          aria-label={appName}
          onClick={toggleLeft}
        >
          <Logo />
        </button>
      )}
      <nav className="sidebar-nav">
        {navEntries.map((entry) => (
          <NavLink
            key={entry.to}
            to={entry.to}
            end
            className="nav-entry"
            aria-label={t.nav[entry.key]}
            data-tooltip={leftOpen ? undefined : t.nav[entry.key]}
          >
            <Icon name={entry.icon} />
            {leftOpen && <span>{t.nav[entry.key]}</span>}
          </NavLink>
        ))}
      </nav>
      {leftOpen ? (
        <section className="sidebar-tasks" aria-label={t.nav.allTasks}>
          <h3 className="section-title">{t.nav.allTasks}</h3>
          {renderRows(false)}
        </section>
      ) : (
        <div
          className="list-popup-anchor"
          onMouseEnter={() => setListPopup(true)}
          onMouseLeave={() => setListPopup(false)}
        >
          <button type="button" className={`icon-button ${currentTaskId ? 'active' : ''}`} aria-label={t.nav.allTasks}>
            <Icon name="list" />
          </button>
          {listPopup && (
            <div className="list-popup" role="region" aria-label={t.nav.allTasks}>
              <h3 className="section-title">{t.nav.allTasks}</h3>
              {tasks.length === 0 ? <p className="muted">{t.nav.noTasksYet}</p> : renderRows(true)}
            </div>
          )}
        </div>
      )}
      {footer}
      <DeleteTaskDialog open={deleting !== null} onCancel={() => setDeleting(null)} onConfirm={confirmDelete} />
      <RenameTaskDialog
        title={renaming?.prompt ?? null}
        onCancel={() => setRenaming(null)}
        onConfirm={(title) => {
          if (renaming) onRenameTask?.(renaming.id, title);
          setRenaming(null);
        }}
      />
      <SettingsDialogSlot open={settingsOpen} onOpenChange={setSettingsOpen} initialCategory="account" />
      <InviteDialog open={inviteOpen} onClose={() => setInviteOpen(false)} />
    </aside>
  );
}
