import { useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import type { TaskRecord } from '../../data/types';
import { useLanguage } from '../../i18n/useLanguage';
import { Icon } from '../../components/Icon';
import { PageFrame } from '../../components/layout/PageFrame';
import { TaskMenu } from '../../components/layout/TaskMenu';
import { useTaskList } from '../../components/layout/useTaskList';
import { relativeTime } from './relativeTime';

export function matchesQuery(task: TaskRecord, query: string): boolean {
  return !query.trim() || task.prompt.toLowerCase().includes(query.toLowerCase());
}

/** Every conversation: search, select mode, inline rename, and the row menu acting at once. */
export function LibraryPage() {
  const { t, tt } = useLanguage();
  const navigate = useNavigate();
  const { tasks, loading, runningTaskIds, handlers } = useTaskList();
  const [query, setQuery] = useState('');
  const [selecting, setSelecting] = useState(false);
  const [marked, setMarked] = useState<Set<string>>(new Set());
  const [renamingId, setRenamingId] = useState<string | null>(null);

  const shown = tasks.filter((task) => matchesQuery(task, query));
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
        tasks,
        runningTaskIds,
        onDeleteTask: handlers.onDeleteTask,
        onToggleFavorite: handlers.onToggleFavorite,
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
                {tt(shown.length === 1 ? 'library.chatsCount' : 'library.chatsCountPlural', { count: shown.length })}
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
              </ul>
            )}
          </>
        )}
      </div>
    </PageFrame>
  );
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
