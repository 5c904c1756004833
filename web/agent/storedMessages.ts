// Stored message rows turned back into the conversation on screen, and the phase they imply.
import type { MessageRecord } from '../data/types';
import { describeAgentError } from './describeAgentError';
import { isAgentErrorInfo, parseAgentErrorInfo } from './errorInfo';
import type { AgentMessage, AgentPlan, Attachment, PlanStepStatus } from './events';

export interface ConversionFlags {
  completed: boolean;
  stopped: boolean;
  restoring: boolean;
}

function parseJson(text: string | null): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function storedAttachments(text: string | null): Attachment[] {
  const list = parseJson(text);
  if (!Array.isArray(list)) return [];
  return list.map((a: Partial<Attachment>) => ({
    id: a.id ?? '',
    type: a.type ?? 'file',
    name: a.name ?? '',
    mimeType: a.mimeType ?? '',
    path: a.path,
    data: a.path?.startsWith('data:') ? a.path : (a.data ?? ''),
  }));
}

/** A plan as its task's state shows it: every step cancelled in a stopped task, completed in a completed one. */
export function planOfTask(plan: AgentPlan, flags: ConversionFlags): AgentPlan {
  const forced: PlanStepStatus | null = flags.restoring
    ? null
    : flags.stopped
      ? 'cancelled'
      : flags.completed
        ? 'completed'
        : null;
  return forced ? { ...plan, steps: plan.steps.map((s) => ({ ...s, status: forced })) } : plan;
}

/** The flags of a task row's status, for a task that is not being restored. */
export const flagsOfStatus = (status: string | null | undefined): ConversionFlags => ({
  completed: status === 'completed',
  stopped: status === 'stopped',
  restoring: false,
});

function planOf(row: MessageRecord, flags: ConversionFlags): AgentPlan | null {
  const plan = parseJson(row.content) as AgentPlan | undefined;
  if (!plan || typeof plan !== 'object' || !Array.isArray(plan.steps)) return null;
  return planOfTask(plan, flags);
}

export function toDisplayMessage(row: MessageRecord, flags: ConversionFlags): AgentMessage | null {
  switch (row.type) {
    case 'user':
      return { type: 'user', content: row.content ?? '', attachments: storedAttachments(row.attachments) };
    case 'text':
      return { type: 'text', content: row.content ?? '' };
    case 'tool_use':
      return {
        type: 'tool_use',
        id: row.tool_use_id ?? undefined,
        name: row.tool_name ?? undefined,
        input: (parseJson(row.tool_input) as Record<string, unknown>) ?? {},
      };
    case 'tool_result':
      return { type: 'tool_result', toolUseId: row.tool_use_id ?? undefined, output: row.tool_output ?? '' };
    case 'result': {
      const subtype = row.subtype || row.content || undefined;
      return { type: 'result', subtype, content: subtype };
    }
    case 'error': {
      const parsed = parseJson(row.error_message);
      const info = isAgentErrorInfo(parsed) ? parsed : parseAgentErrorInfo(row.error_message);
      if (info) return { type: 'error', error: info, message: describeAgentError(info).message };
      return { type: 'error', message: row.error_message ?? row.content ?? '' };
    }
    case 'plan': {
      const plan = planOf(row, flags);
      return plan ? { type: 'plan', plan } : null;
    }
    default:
      return { type: row.type };
  }
}

export function toDisplayMessages(rows: MessageRecord[], flags: ConversionFlags): AgentMessage[] {
  return rows.map((r) => toDisplayMessage(r, flags)).filter((m): m is AgentMessage => m !== null);
}

/** The plan still waiting for approval: the last plan with a pending step, unless the task ended. */
export function pendingPlanOf(messages: AgentMessage[], flags: ConversionFlags): AgentPlan | null {
  if (flags.completed || flags.stopped) return null;
  const last = [...messages].reverse().find((m) => m.type === 'plan')?.plan;
  return last && last.steps.some((s) => !s.status || s.status === 'pending') ? last : null;
}
