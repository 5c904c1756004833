import type { ReactNode } from 'react';
import { PageFrame } from './PageFrame';
import { useTaskList } from './useTaskList';

/**
 * A page whose own content is not built yet: the frame with its task list and the page's title.
 * Pages other than home and the task view pass only delete and favourite to the pane.
 */
export function PlaceholderPage({
  title,
  children,
  allHandlers = false,
  currentTaskId,
}: {
  title: string;
  children?: ReactNode;
  allHandlers?: boolean;
  currentTaskId?: string;
}) {
  const { tasks, runningTaskIds, handlers } = useTaskList({ reloadOnPin: allHandlers, counted: false });
  const sidebar = allHandlers
    ? { tasks, runningTaskIds, currentTaskId, ...handlers }
    : {
        tasks,
        runningTaskIds,
        currentTaskId,
        onDeleteTask: handlers.onDeleteTask,
        onToggleFavorite: handlers.onToggleFavorite,
      };
  return (
    <PageFrame sidebar={sidebar}>
      <div className="placeholder-page">
        <h1>{title}</h1>
        {children}
      </div>
    </PageFrame>
  );
}
