import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NewMessage, NewTask } from '../data/types';
import { describeRequestFailure } from './describeAgentError';
import type { AgentPlan } from './events';
import { streamReply } from './testing';
import { useAgent } from './useAgent';

// The task records in memory, and a server whose replies each test sets by path.
const db = vi.hoisted(() => ({
  tasks: new Map<string, NewTask & { status?: string }>(),
  messages: [] as NewMessage[],
}));
vi.mock('../data/services', () => ({
  getTask: async (id: string) => db.tasks.get(id) ?? null,
  createTask: async (task: NewTask) => void db.tasks.set(task.id, { ...task }),
  updateTask: async (id: string, changes: { status?: string }) => void Object.assign(db.tasks.get(id) ?? {}, changes),
  createMessage: async (m: NewMessage) => void db.messages.push(m),
  createMessages: async (rows: { message: NewMessage }[]) => void db.messages.push(...rows.map((r) => r.message)),
  listMessagesByTask: async () => [],
  createFile: async () => undefined,
  recordTaskOutcome: async () => undefined,
}));
vi.mock('./agentRequests', async (original) => ({
  ...(await original<typeof import('./agentRequests')>()),
  planBody: async (prompt: string) => ({ prompt }),
  runBody: async (prompt: string) => ({ prompt }),
  sessionFolderOf: async (id: string) => `/data/sessions/${id}`,
  workDirOf: async () => '/data',
}));
vi.mock('./runConfig', async (original) => ({
  ...(await original<typeof import('./runConfig')>()),
  getConversationAccessError: () => undefined,
  resolveGenTextConfig: () => undefined,
}));

const plan: AgentPlan = { id: 'p1', goal: 'Survey', steps: [{ id: 's1', description: 'Read' }] };
let replies: Record<string, () => Response>;
const sent: { path: string; body: unknown; cache?: RequestCache }[] = [];

beforeEach(() => {
  db.tasks.clear();
  db.messages = [];
  sent.length = 0;
  replies = {
    '/agent/plan': () =>
      streamReply([{ type: 'session', sessionId: 'sess-1' }, { type: 'plan', plan }, { type: 'done' }]),
  };
  vi.stubGlobal('fetch', async (url: string, init?: RequestInit) => {
    const path = new URL(url).pathname;
    sent.push({ path, body: init?.body ? JSON.parse(String(init.body)) : undefined, cache: init?.cache });
    return replies[path]?.() ?? new Response('', { status: 404 });
  });
});
afterEach(() => vi.unstubAllGlobals());

async function planned(prompt = 'Survey batteries') {
  const hook = renderHook(() => useAgent());
  await act(() => hook.result.current.runAgent(prompt, 't1', { sessionId: 's1', taskIndex: 2 }));
  return hook;
}

describe('useAgent', () => {
  it('shows a planned request waiting for approval and records the task, its turn and its plan', async () => {
    const { result } = await planned();
    expect(result.current).toMatchObject({
      taskId: 't1',
      sessionId: 's1',
      taskIndex: 2,
      sessionFolder: '/data/sessions/s1',
      initialPrompt: 'Survey batteries',
      phase: 'awaiting_approval',
      plan,
      isRunning: false,
    });
    expect(result.current.messages).toEqual([
      { type: 'user', content: 'Survey batteries' },
      { type: 'plan', plan },
    ]);
    expect(db.tasks.get('t1')).toMatchObject({ session_id: 's1', task_index: 2, prompt: 'Survey batteries' });
    expect(db.messages.map((m) => m.type)).toEqual(['user', 'plan']);
  });

  it('clears a plan turned down, shows why and stores the task as stopped', async () => {
    const { result } = await planned();
    act(() => result.current.rejectPlan());
    expect(result.current).toMatchObject({ plan: null, phase: 'idle' });
    expect(result.current.messages.at(-1)).toEqual({ type: 'text', content: '计划已取消。' });
    await vi.waitFor(() => expect(db.messages.at(-1)).toMatchObject({ type: 'text', content: '计划已取消。' }));
    expect(db.tasks.get('t1')?.status).toBe('stopped');
  });

  it('carries out an approved plan and ends with the plan cleared', async () => {
    replies['/agent/execute'] = () =>
      streamReply([
        { type: 'text_delta', messageId: 'm1', delta: 'Do' },
        { type: 'text_final', messageId: 'm1', content: 'Done.' },
        { type: 'result', subtype: 'success' },
        { type: 'done' },
      ]);
    const { result } = await planned();
    await act(() => result.current.approvePlan());
    expect(result.current).toMatchObject({ plan: null, phase: 'idle', isRunning: false });
    expect(result.current.messages.slice(2)).toEqual([
      { type: 'text', content: 'Done.', messageId: 'm1', isStreaming: false },
      { type: 'result', subtype: 'success', content: 'success' },
    ]);
    expect(sent.map((r) => r.path)).toEqual(['/agent/plan', '/agent/execute']);
    // A streamed reply is never collected for the HTTP cache as it arrives.
    expect(sent.map((r) => r.cache)).toEqual(['no-store', 'no-store']);
  });

  it('shows and stores the HTTP error of a refused plan request, ending the task as error', async () => {
    replies['/agent/plan'] = () => new Response('overloaded', { status: 503, statusText: 'Service Unavailable' });
    const { result } = await planned();
    expect(result.current).toMatchObject({ phase: 'idle', isRunning: false });
    const { message } = describeRequestFailure(new Error('HTTP 503 Service Unavailable overloaded'));
    expect(result.current.messages.at(-1)).toEqual({ type: 'error', message });
    expect(db.messages.at(-1)).toMatchObject({ type: 'error', content: message, error_message: message });
    expect(db.tasks.get('t1')?.status).toBe('error');
  });

  it.each([
    ['granted', true, 200, 'Permission granted. Continuing...'],
    ['denied', false, 200, 'Permission denied. Operation cancelled.'],
    ['refused by the server', true, 500, undefined],
  ])('a permission answer %s shows its reply only when the server took it', async (_name, approved, status, reply) => {
    replies['/agent/permission'] = () => new Response('{}', { status });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { result } = await planned();
    const before = result.current.messages.length;
    await act(() => result.current.respondToPermission('perm-1', approved));
    expect(sent.at(-1)).toEqual({
      path: '/agent/permission',
      body: { sessionId: 'sess-1', permissionId: 'perm-1', approved },
    });
    expect(result.current.messages.slice(before)).toEqual(reply ? [{ type: 'text', content: reply }] : []);
    expect(result.current.pendingPermission).toBeNull();
  });
});
