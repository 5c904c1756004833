// Reading the reply of a plan request: a plan to approve, a direct answer, or an error.
import { createMessage, updateTask } from '../data/services';
import { describeAgentError } from './describeAgentError';
import type { AgentMessage, AgentPlan } from './events';
import { readEvents } from './streamReader';

export interface PlanDisplay {
  isActive(taskId: string): boolean;
  setServerSessionId(sessionId: string | undefined): void;
  append(message: AgentMessage): void;
  showPlan(plan: AgentPlan | null, phase: 'idle' | 'awaiting_approval'): void;
}

async function store(
  taskId: string,
  message: Parameters<typeof createMessage>[0],
  status: string | null,
  logText: string,
) {
  try {
    await createMessage(message);
    if (status) await updateTask(taskId, { status });
  } catch (error) {
    console.error(logText, error);
  }
}

/**
 * Reads a plan reply. An error event is shown, stored as the task's error message and ends the
 * task as "error", so a failed plan never leaves the task "running".
 */
export async function readPlanStream(response: Response, taskId: string, display: PlanDisplay): Promise<void> {
  const active = () => display.isActive(taskId);
  for await (const event of readEvents(response)) {
    switch (event.type) {
      case 'session':
        if (active()) display.setServerSessionId(event.sessionId || undefined);
        break;
      case 'direct_answer':
        if (!event.content) break;
        if (active()) {
          display.append({ type: 'text', content: event.content });
          display.showPlan(null, 'idle');
        }
        await store(
          taskId,
          { task_id: taskId, type: 'text', content: event.content },
          'completed',
          'Failed to save direct answer:',
        );
        break;
      case 'plan':
        if (!event.plan) break;
        if (active()) {
          display.showPlan(event.plan, 'awaiting_approval');
          display.append({ type: 'plan', plan: event.plan });
        }
        await store(
          taskId,
          { task_id: taskId, type: 'plan', content: JSON.stringify(event.plan) },
          null,
          'Failed to save plan:',
        );
        break;
      case 'text':
        if (active()) display.append({ type: 'text', content: event.content });
        break;
      case 'error': {
        const message = event.error ? describeAgentError(event.error, event.message).message : (event.message ?? '');
        if (active()) {
          display.append({ type: 'error', message, error: event.error });
          display.showPlan(null, 'idle');
        }
        const errorText = event.error ? JSON.stringify(event.error) : message;
        await store(
          taskId,
          { task_id: taskId, type: 'error', content: message, error_message: errorText },
          'error',
          'Failed to save error:',
        );
        break;
      }
      default:
        break;
    }
  }
}
