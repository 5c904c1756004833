import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { NewMessage } from '../data/types';
import type { AgentMessage } from './events';
import { readPlanStream, type PlanDisplay } from './planStream';
import { streamReply } from './testing';

const db = vi.hoisted(() => ({ messages: [] as NewMessage[], statuses: [] as unknown[] }));
vi.mock('../data/services', () => ({
  createMessage: async (m: NewMessage) => void db.messages.push(m),
  updateTask: async (_id: string, changes: { status?: string }) => void db.statuses.push(changes.status),
}));

function display() {
  const shown: AgentMessage[] = [];
  const d: PlanDisplay & { shown: AgentMessage[] } = {
    shown,
    isActive: () => true,
    setServerSessionId: vi.fn(),
    append: (m) => shown.push(m),
    showPlan: vi.fn(),
  };
  return d;
}

beforeEach(() => {
  db.messages = [];
  db.statuses = [];
});

describe('readPlanStream', () => {
  it('stores a plan for approval', async () => {
    const d = display();
    const plan = { id: 'p1', goal: 'g', steps: [{ id: 's', description: 'd', status: 'pending' as const }] };
    await readPlanStream(
      streamReply([{ type: 'session', sessionId: 's1' }, { type: 'plan', plan }, { type: 'done' }]),
      't',
      d,
    );
    expect(d.showPlan).toHaveBeenCalledWith(plan, 'awaiting_approval');
    expect(db.messages).toEqual([{ task_id: 't', type: 'plan', content: JSON.stringify(plan) }]);
    expect(db.statuses).toEqual([]);
  });

  it('completes the task on a direct answer', async () => {
    await readPlanStream(streamReply([{ type: 'direct_answer', content: 'Short.' }, { type: 'done' }]), 't', display());
    expect(db.messages).toMatchObject([{ type: 'text', content: 'Short.' }]);
    expect(db.statuses).toEqual(['completed']);
  });

  it('stores an error as the task error message and ends the task as "error"', async () => {
    const d = display();
    const error = {
      code: 'CONFIG_MODEL_NOT_CONFIGURED',
      category: 'configuration',
      retryable: false,
      userMessageKey: 'modelNotConfigured',
    };
    await readPlanStream(streamReply([{ type: 'error', message: 'no model', error }, { type: 'done' }]), 't', d);
    expect(d.shown).toMatchObject([{ type: 'error', error }]);
    expect(db.messages).toMatchObject([{ type: 'error', error_message: JSON.stringify(error) }]);
    expect(db.statuses).toEqual(['error']);
  });
});
