import { useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useAppName, useLanguage } from '../../i18n/useLanguage';
import { useAlwaysOnTop } from '../../components/layout/alwaysOnTop';
import { Icon } from '../../components/Icon';
import { useSidebar } from '../../components/layout/SidebarProvider';
import { EDIT_TITLE_HINT } from './fixedTexts';
import { displayTitle, editedTitle, titleFieldWidth } from './taskTitle';

interface TaskHeaderProps {
  taskId: string | undefined;
  title: string;
  isRunning: boolean;
  onRename: (title: string) => Promise<void>;
  /** Buttons at the header's end. */
  children?: ReactNode;
}

/** The title field: Enter or leaving it saves, Escape cancels. */
function TitleEditor({ initial, onDone }: { initial: string; onDone: (title: string | null) => void }) {
  const [draft, setDraft] = useState(initial);
  // Escape unmounts the field, which may still report a blur: only the first ending counts.
  const ended = useRef(false);
  const end = (title: string | null) => {
    if (ended.current) return;
    ended.current = true;
    onDone(title);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') end(draft);
    if (event.key === 'Escape') end(null);
  };
  return (
    <input
      className="title-input"
      aria-label={EDIT_TITLE_HINT}
      autoFocus
      value={draft}
      style={{ width: `${titleFieldWidth(draft)}ch` }}
      onChange={(e) => setDraft(e.target.value)}
      onKeyDown={onKeyDown}
      onBlur={() => end(draft)}
    />
  );
}

export function TaskHeader({ taskId, title, isRunning, onRename, children }: TaskHeaderProps) {
  const { t } = useLanguage();
  const { appName } = useAppName();
  const { leftOpen, toggleLeft } = useSidebar();
  const { isAlwaysOnTop, toggleAlwaysOnTop } = useAlwaysOnTop();
  const [editing, setEditing] = useState(false);
  const pinLabel = isAlwaysOnTop ? t.task.unpinWindow : t.task.pinWindow;

  const finish = (draft: string | null) => {
    setEditing(false);
    const next = draft === null ? null : editedTitle(draft, title);
    if (next) void onRename(next);
  };

  return (
    <header className="task-header">
      <button
        type="button"
        className={`icon-button ${isAlwaysOnTop ? 'active' : ''}`}
        aria-pressed={isAlwaysOnTop}
        title={pinLabel}
        aria-label={pinLabel}
        onClick={() => void toggleAlwaysOnTop()}
      >
        <Icon name="pin" />
      </button>
      {/* Narrow windows leave little room for the left pane: this button folds and unfolds it. */}
      <button
        type="button"
        className="icon-button narrow-only"
        aria-expanded={leftOpen}
        aria-label={appName}
        onClick={toggleLeft}
      >
        <Icon name="collapse" />
      </button>
      {editing ? (
        <TitleEditor initial={title} onDone={finish} />
      ) : (
        <h1>
          <button type="button" className="title-button" title={EDIT_TITLE_HINT} onClick={() => setEditing(true)}>
            {displayTitle(title, taskId)}
          </button>
        </h1>
      )}
      {isRunning && <span className="pulse-dot" aria-label={t.task.running} />}
      {children}
    </header>
  );
}
