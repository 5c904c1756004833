import { useCallback, useEffect, useRef, useState } from 'react';
import { runningTaskIdsOf, subscribeBackgroundTasks } from '../../agent/backgroundRuns';
import { deleteTask, listTaskPage, updateTask } from '../../data/services';
import type { TaskRecord } from '../../data/types';

export interface TaskListHandlers {
  onDeleteTask: (id: string) => Promise<void>;
  onToggleFavorite: (id: string, favorite: boolean) => Promise<void>;
  onTogglePinned: (id: string, pinned: boolean) => Promise<void>;
  onRenameTask: (id: string, title: string) => Promise<void>;
}

/** A change written through one list, for another list of the same page to follow: null = deleted. */
export type TaskChange = Partial<TaskRecord> | null;

/** The left pane shows ten tasks and a "more" entry when there are others: it reads one row more. */
export const PANE_PAGE = 11;

export interface TaskListOptions {
  /** Reload the rows after a pin so the row moves into place (otherwise it is patched where it stands). */
  reloadOnPin?: boolean;
  /** Only tasks whose title matches (see titleMatches). */
  query?: string;
  /** Rows read at first and by each loadMore. */
  pageSize?: number;
  /**
   * Whether `total` counts every matching task (a list that shows the count); otherwise it is only
   * known to be larger than the rows held while there may be more, which spares a count per read.
   */
  counted?: boolean;
  /** Told of every change written through the handlers. */
  onChanged?: (id: string, change: TaskChange) => void;
}

/**
 * A page's task list, read a page at a time in the list's order (pinned first, newest first): the
 * first page on mount and whenever the query changes, more with `loadMore`. It is changed only through
 * the handlers (a failed write is logged and the list stays as it was); the running ids are followed
 * live. `total` is the number of matching tasks in the store.
 */
export function useTaskList({
  reloadOnPin = false,
  query = '',
  pageSize = PANE_PAGE,
  counted = true,
  onChanged,
}: TaskListOptions = {}) {
  const [tasks, setTasks] = useState<TaskRecord[]>([]);
  const [total, setTotal] = useState(0);
  const [loading, setLoading] = useState(true);
  const [runningTaskIds, setRunning] = useState<string[]>([]);
  const shown = useRef(0); // rows held now, so that a reload reads as many again
  const generation = useRef(0); // a read started before a newer one is dropped
  const reading = useRef(false);
  const notify = useRef(onChanged);
  notify.current = onChanged;

  // A fresh read (from the top) drops every read started before it; a further page does not.
  const read = useCallback(
    async (offset: number, limit: number, fresh: boolean) => {
      const ticket = fresh ? ++generation.current : generation.current;
      const page = await listTaskPage({ offset, limit, query, counted });
      return ticket === generation.current ? page : null;
    },
    [query, counted],
  );

  const load = useCallback(async () => {
    try {
      const page = await read(0, Math.max(pageSize, shown.current), true);
      if (!page) return;
      shown.current = page.tasks.length;
      setTasks(page.tasks);
      setTotal(page.total);
    } catch (error) {
      console.error('Failed to load tasks:', error);
      shown.current = 0;
      setTasks([]);
      setTotal(0);
    } finally {
      setLoading(false);
    }
  }, [read, pageSize]);

  const loadMore = useCallback(async () => {
    if (reading.current || shown.current >= total) return;
    reading.current = true;
    try {
      const page = await read(shown.current, pageSize, false);
      if (!page) return;
      setTasks((list) => {
        const held = new Set(list.map((t) => t.id));
        const next = [...list, ...page.tasks.filter((t) => !held.has(t.id))];
        shown.current = next.length;
        return next;
      });
      setTotal(page.total);
    } catch (error) {
      console.error('Failed to load tasks:', error);
    } finally {
      reading.current = false;
    }
  }, [read, pageSize, total]);

  useEffect(() => {
    shown.current = 0;
    void load();
  }, [load]);

  useEffect(() => subscribeBackgroundTasks((entries) => setRunning(runningTaskIdsOf(entries))), []);

  const patch = useCallback(
    (id: string, changes: Partial<TaskRecord>) =>
      setTasks((list) => list.map((t) => (t.id === id ? { ...t, ...changes } : t))),
    [],
  );

  /** Follows a change written through another list: a patch, or a deletion (the rows are read again). */
  const follow = useCallback(
    (id: string, change: TaskChange) => {
      if (change) patch(id, change);
      else void load();
    },
    [patch, load],
  );

  const written = (id: string, change: TaskChange) => notify.current?.(id, change);

  const handlers: TaskListHandlers = {
    onDeleteTask: async (id) => {
      try {
        await deleteTask(id);
        const more = shown.current < total;
        setTasks((list) => list.filter((t) => t.id !== id));
        setTotal((n) => Math.max(0, n - 1));
        shown.current = Math.max(0, shown.current - 1);
        if (more) void load(); // a row from beyond the page takes the freed place
        written(id, null);
      } catch (error) {
        console.error('Failed to delete task:', error);
      }
    },
    onToggleFavorite: async (id, favorite) => {
      try {
        await updateTask(id, { favorite });
        patch(id, { favorite });
        written(id, { favorite });
      } catch (error) {
        console.error('Failed to update task:', error);
      }
    },
    onTogglePinned: async (id, pinned) => {
      try {
        await updateTask(id, { pinned });
        if (reloadOnPin) await load();
        else patch(id, { pinned });
        written(id, { pinned });
      } catch (error) {
        console.error('Failed to update task:', error);
      }
    },
    onRenameTask: async (id, title) => {
      try {
        await updateTask(id, { prompt: title });
        patch(id, { prompt: title });
        written(id, { prompt: title });
      } catch (error) {
        console.error('Failed to rename task:', error);
      }
    },
  };

  return { tasks, total, loading, runningTaskIds, handlers, reload: load, loadMore, follow };
}
