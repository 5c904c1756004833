import { useEffect, useRef, useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import type { TaskRecord } from '../../data/types';
import { Icon } from '../Icon';

export interface TaskMenuActions {
  onRename: () => void;
  onTogglePinned: () => void;
  onToggleFavorite: () => void;
  onDelete: () => void;
}

/** The row menu of a conversation; `compact` uses the wording of the collapsed pane and the library. */
export function TaskMenu({
  task,
  compact,
  actions,
}: {
  task: TaskRecord;
  compact?: boolean;
  actions: TaskMenuActions;
}) {
  const { t } = useLanguage();
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const close = (event: MouseEvent) => {
      if (!ref.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', close);
    return () => document.removeEventListener('mousedown', close);
  }, [open]);

  const item = (label: string, run: () => void, danger = false) => (
    <button
      type="button"
      role="menuitem"
      className={danger ? 'menu-item danger' : 'menu-item'}
      onClick={(e) => {
        e.stopPropagation();
        setOpen(false);
        run();
      }}
    >
      {label}
    </button>
  );

  return (
    <div className="task-menu" ref={ref} onClick={(e) => e.stopPropagation()}>
      <button
        type="button"
        className="icon-button row-menu-button"
        aria-label={t.common.more}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        <Icon name="more" />
      </button>
      {open && (
        <div role="menu" className="menu">
          {item(compact ? t.common.renameTitle : t.sidebar.taskMenu.rename, actions.onRename)}
          {task.pinned
            ? item(compact ? t.common.unpin : t.sidebar.taskMenu.unpin, actions.onTogglePinned)
            : item(compact ? t.common.pin : t.sidebar.taskMenu.pin, actions.onTogglePinned)}
          {item(task.favorite ? t.common.unfavorite : t.common.favorite, actions.onToggleFavorite)}
          <div role="separator" className="menu-separator" />
          {item(t.common.delete, actions.onDelete, true)}
        </div>
      )}
    </div>
  );
}
