import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { titleMatches } from '../../data/repositories/TasksRepository';
import type { TaskRecord } from '../../data/types';
import { useLanguage } from '../../i18n/useLanguage';
import { Icon } from '../../components/Icon';
import { PageFrame } from '../../components/layout/PageFrame';
import { TaskMenu } from '../../components/layout/TaskMenu';
import { type TaskChange, useTaskList } from '../../components/layout/useTaskList';
import { relativeTime } from './relativeTime';

export function matchesQuery(task: TaskRecord, query: string): boolean {
  return titleMatches(task.prompt, query);
}

/** Rows read at a time; the next page is read as the end of the list comes near. */
export const LIBRARY_PAGE = 50;

/** Every conversation: search, select mode, inline rename, and the row menu acting at once. */
export function LibraryPage() {
  const { t, tt } = useLanguage();
  const navigate = useNavigate();
  const [query, setQuery] = useState('');
  // The left pane's list and the library's own (a page at a time, by the query) follow each other's changes.
  const followFound = useRef<((id: string, change: TaskChange) => void) | null>(null);
  const pane = useTaskList({ counted: false, onChanged: (id, change) => followFound.current?.(id, change) });
  const found = useTaskList({ query, pageSize: LIBRARY_PAGE, onChanged: pane.follow });
  followFound.current = found.follow;
  const { loading, runningTaskIds, handlers } = found;
  const [selecting, setSelecting] = useState(false);
  const [marked, setMarked] = useState<Set<string>>(new Set());
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const listEnd = useNearEnd(found.loadMore, found.tasks.length);

  const shown = found.tasks;
  const toggleMark = (id: string) =>
    setMarked((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  return (
    <PageFrame
      sidebar={{
        tasks: pane.tasks,
        runningTaskIds,
        onDeleteTask: pane.handlers.onDeleteTask,
        onToggleFavorite: pane.handlers.onToggleFavorite,
      }}
    >
      <div className="library-page">
        <h1>{t.library.title}</h1>
        <div className="search-field">
          <Icon name="search" />
          <input
            className="text-input"
            type="search"
            value={query}
            placeholder={t.library.searchPlaceholder}
            onChange={(e) => setQuery(e.target.value)}
          />
        </div>
        {loading ? (
          <p className="muted" role="status">
            <Icon name="spinner" className="spin" /> {t.library.loading}
          </p>
        ) : (
          <>
            <div className="library-bar">
              <span>
                {tt(found.total === 1 ? 'library.chatsCount' : 'library.chatsCountPlural', { count: found.total })}
              </span>
              <button
                type="button"
                className="button"
                onClick={() => {
                  setSelecting((s) => !s);
                  setMarked(new Set());
                }}
              >
                {selecting ? t.library.cancel : t.library.select}
              </button>
            </div>
            {shown.length === 0 ? (
              <div className="empty-state">
                <p>{query.trim() ? t.library.noChatsFound : t.library.noChatsYet}</p>
                <p className="muted">{query.trim() ? t.library.adjustSearch : t.library.startNewTask}</p>
              </div>
            ) : (
              <ul className="library-list">
                {shown.map((task) => (
                  <li key={task.id}>
                    {renamingId === task.id ? (
                      <InlineRename
                        title={task.prompt}
                        onDone={(title) => {
                          setRenamingId(null);
                          if (title) void handlers.onRenameTask(task.id, title);
                        }}
                      />
                    ) : (
                      <div
                        role="button"
                        tabIndex={0}
                        className="library-row"
                        onClick={() =>
                          selecting
                            ? toggleMark(task.id)
                            : navigate(`/task?${new URLSearchParams({ taskId: task.id })}`)
                        }
                        onKeyDown={(e) => e.key === 'Enter' && e.currentTarget.click()}
                      >
                        {selecting && (
                          <input
                            type="checkbox"
                            aria-label={task.prompt || t.library.untitled}
                            checked={marked.has(task.id)}
                            readOnly
                          />
                        )}
                        <div className="library-row-text">
                          <span className="task-title">
                            {task.prompt || t.library.untitled}
                            {task.pinned && <Icon name="pin" className="mark" />}
                            {task.favorite && <Icon name="star" className="mark" />}
                          </span>
                          <span className="muted">
                            {t.library.lastMessage} {relativeTime(t.library, task.updated_at || task.created_at)}
                          </span>
                        </div>
                        {!selecting && (
                          <TaskMenu
                            task={task}
                            compact
                            actions={{
                              onRename: () => setRenamingId(task.id),
                              onTogglePinned: () => void handlers.onTogglePinned(task.id, !task.pinned),
                              onToggleFavorite: () => void handlers.onToggleFavorite(task.id, !task.favorite),
                              onDelete: () => void handlers.onDeleteTask(task.id),
                            }}
                          />
                        )}
                      </div>
                    )}
                  </li>
                ))}
                <li ref={listEnd} aria-hidden="true" className="library-list-end" />
              </ul>
            )}
          </>
        )}
      </div>
    </PageFrame>
  );
}

/**
 * A ref for the list's last element: `onNear` is called whenever it comes within a screen of the view,
 * and again after the list grew to `count` rows while it is still that near.
 */
function useNearEnd(onNear: () => void, count: number) {
  const [element, setElement] = useState<HTMLElement | null>(null);
  const near = useRef(onNear);
  near.current = onNear;
  useEffect(() => {
    if (!element || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => entries.some((e) => e.isIntersecting) && near.current(), {
      rootMargin: '100% 0px',
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [element, count]);
  return setElement;
}

/** Enter or leaving the field saves a non-empty trimmed title; Escape or an empty field cancels. */
function InlineRename({ title, onDone }: { title: string; onDone: (title: string | null) => void }) {
  const [text, setText] = useState(title);
  const finished = useRef(false);
  const finish = (value: string | null) => {
    if (finished.current) return;
    finished.current = true;
    onDone(value?.trim() || null);
  };
  return (
    <input
      className="text-input"
      autoFocus
      value={text}
      onChange={(e) => setText(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') finish(text);
        if (e.key === 'Escape') finish(null);
      }}
      onBlur={() => finish(text)}
    />
  );
}
