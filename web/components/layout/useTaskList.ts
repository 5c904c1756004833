import { useCallback, useEffect, useState } from 'react';
import { runningTaskIdsOf, subscribeBackgroundTasks } from '../../agent/backgroundRuns';
import { deleteTask, listTasks, updateTask } from '../../data/services';
import type { TaskRecord } from '../../data/types';

export interface TaskListHandlers {
  onDeleteTask: (id: string) => Promise<void>;
  onToggleFavorite: (id: string, favorite: boolean) => Promise<void>;
  onTogglePinned: (id: string, pinned: boolean) => Promise<void>;
  onRenameTask: (id: string, title: string) => Promise<void>;
}

/**
 * The task list a page shows in its left pane: loaded on mount, changed only through the handlers
 * (a failed write is logged and the list stays as it was), with the running ids followed live.
 * `reloadOnPin` reloads the whole list after a pin so the row moves into place.
 */
export function useTaskList({ reloadOnPin = false } = {}) {
  const [tasks, setTasks] = useState<TaskRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [runningTaskIds, setRunning] = useState<string[]>([]);

  const load = useCallback(async () => {
    try {
      setTasks(await listTasks());
    } catch (error) {
      console.error('Failed to load tasks:', error);
      setTasks([]);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
    return subscribeBackgroundTasks((entries) => setRunning(runningTaskIdsOf(entries)));
  }, [load]);

  const patch = (id: string, changes: Partial<TaskRecord>) =>
    setTasks((list) => list.map((t) => (t.id === id ? { ...t, ...changes } : t)));

  const handlers: TaskListHandlers = {
    onDeleteTask: async (id) => {
      try {
        await deleteTask(id);
        setTasks((list) => list.filter((t) => t.id !== id));
      } catch (error) {
        console.error('Failed to delete task:', error);
      }
    },
    onToggleFavorite: async (id, favorite) => {
      try {
        await updateTask(id, { favorite });
        patch(id, { favorite });
      } catch (error) {
        console.error('Failed to update task:', error);
      }
    },
    onTogglePinned: async (id, pinned) => {
      try {
        await updateTask(id, { pinned });
        if (reloadOnPin) await load();
        else patch(id, { pinned });
      } catch (error) {
        console.error('Failed to update task:', error);
      }
    },
    onRenameTask: async (id, title) => {
      try {
        await updateTask(id, { prompt: title });
        patch(id, { prompt: title });
      } catch (error) {
        console.error('Failed to rename task:', error);
      }
    },
  };

  return { tasks, loading, runningTaskIds, handlers, reload: load };
}
