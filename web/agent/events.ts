// The events of an agent reply stream and the messages the conversation shows.
import type { AgentErrorInfo } from './errorInfo';

export type PlanStepStatus = 'pending' | 'in_progress' | 'completed' | 'failed' | 'cancelled';

export interface PlanStep {
  id: string;
  description: string;
  status?: PlanStepStatus;
}

export interface AgentPlan {
  id: string;
  goal: string;
  steps: PlanStep[];
  notes?: string;
}

/** Fields shared by stream events and the messages made from them. */
interface EventFields {
  type: string;
  content?: string;
  messageId?: string;
  permission?: Record<string, unknown>;
  id?: string;
  name?: string;
  input?: Record<string, unknown>;
  toolUseId?: string;
  output?: string;
  isError?: boolean;
  subtype?: string;
  cost?: number;
  duration?: number;
  message?: string;
  error?: AgentErrorInfo;
  plan?: AgentPlan;
}

/** One event of a reply stream: every event has a `type`; the other fields depend on it. */
export interface AgentStreamEvent extends EventFields {
  sessionId?: string;
  key?: string;
  delta?: string;
}

export interface Attachment {
  id: string;
  type: 'image' | 'file';
  name: string;
  data: string;
  path?: string;
  mimeType: string;
  isLoading?: boolean;
}

/** One entry of the conversation on screen. */
export interface AgentMessage extends EventFields {
  attachments?: Attachment[];
  isStreaming?: boolean;
}

export interface QuestionOption {
  label: string;
  description?: string;
}

export interface Question {
  header?: string;
  question: string;
  options: QuestionOption[];
  multiSelect?: boolean;
}

export interface PendingQuestion {
  id: string;
  toolUseId: string;
  questions: Question[];
}
