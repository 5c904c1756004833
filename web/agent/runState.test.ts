import { describe, expect, it } from 'vitest';
import type { EarlierRows } from './conversationPages';
import type { AgentMessage, AgentPlan, Attachment, PendingQuestion } from './events';
import { initialRunState, runReducer, type RunAction, type RunState } from './runState';

const plan: AgentPlan = {
  id: 'p1',
  goal: 'g',
  steps: [
    { id: 's1', description: 'a', status: 'completed' },
    { id: 's2', description: 'b' },
  ],
};
const question: PendingQuestion = { id: 'q1', toolUseId: 'u1', questions: [{ question: 'Which?', options: [] }] };
const user: AgentMessage = { type: 'user', content: 'hello' };
const streaming = (content: string, messageId = 'm1'): AgentMessage => ({
  type: 'text',
  content,
  messageId,
  isStreaming: true,
});
const settled = (content: string, messageId = 'm1'): AgentMessage => ({
  type: 'text',
  content,
  messageId,
  isStreaming: false,
});
const restore = (restoring: boolean, status: 'running' | 'completed' | 'stopped' = 'running') => ({
  completed: status === 'completed',
  stopped: status === 'stopped',
  restoring,
});

const earlier = (count: number): EarlierRows => ({
  before: 100,
  count,
  toolUses: 0,
  toolResults: 0,
  start: { toolOffset: 0 },
  first: user,
});
const file: Attachment = {
  id: 'f1',
  type: 'image',
  name: 'a.png',
  mimeType: 'image/png',
  data: 'data:image/png;base64,AA',
};
const withFile: AgentMessage = { type: 'user', content: 'see', attachments: [file] };

interface Case {
  name: string;
  start?: Partial<RunState>;
  actions: RunAction[];
  /** The fields the sequence must leave exactly so; the others are not looked at. */
  want: Partial<RunState>;
}

const cases: Case[] = [
  {
    name: 'a new task starts over, keeping a permission request and taking the session',
    start: {
      messages: [user],
      plan,
      phase: 'awaiting_approval',
      pendingQuestion: question,
      pendingPermission: { id: 'x' },
      sessionId: 's0',
      taskIndex: 3,
    },
    actions: [
      { type: 'newTaskStarted', prompt: 'p', sessionId: '', taskIndex: 2 },
      { type: 'newTaskOpened', taskId: 't1', sessionFolder: null },
      { type: 'requestStarted' },
    ],
    want: {
      messages: [],
      initialPrompt: 'p',
      phase: 'planning',
      plan: null,
      pendingQuestion: null,
      pendingPermission: { id: 'x' },
      sessionId: null,
      taskIndex: 2,
      taskId: 't1',
      sessionFolder: null,
      isRunning: true,
    },
  },
  {
    name: 'deltas of one message extend it; another message settles it; its final text replaces it',
    actions: [
      { type: 'conversationStarted', message: user },
      { type: 'textDelta', messageId: 'm1', delta: 'Hel' },
      { type: 'textDelta', messageId: 'm1', delta: 'lo' },
      { type: 'textDelta', messageId: 'm2', delta: 'Wor' },
      { type: 'textFinal', messageId: 'm1', content: 'Hello!' },
    ],
    want: { messages: [user, settled('Hello!'), settled('Wor', 'm2')] },
  },
  {
    name: 'a delta after another kind of message starts a new streaming text, even with the same id',
    start: { messages: [streaming('a')] },
    actions: [
      { type: 'messageAppended', message: { type: 'tool_use', id: 'u1', name: 'Bash', messageId: 'm1' } },
      { type: 'textDelta', messageId: 'm1', delta: 'b' },
    ],
    want: { messages: [settled('a'), { type: 'tool_use', id: 'u1', name: 'Bash', messageId: 'm1' }, streaming('b')] },
  },
  {
    name: 'a final text of an id shown twice replaces the first text of it and settles the other',
    start: { messages: [settled('a'), { type: 'tool_use', id: 'u1', name: 'Bash' }, streaming('b')] },
    actions: [{ type: 'textFinal', messageId: 'm1', content: 'ab' }],
    want: { messages: [settled('ab'), { type: 'tool_use', id: 'u1', name: 'Bash' }, settled('b')] },
  },
  {
    name: 'a final text never streamed is appended as it is',
    start: { messages: [streaming('x', 'm9')] },
    actions: [{ type: 'textFinal', messageId: 'm1', content: 'done' }],
    want: { messages: [settled('x', 'm9'), { type: 'text', content: 'done', messageId: 'm1' }] },
  },
  {
    name: 'the end of a stream settles the text and clears the run and the permission request',
    start: { messages: [streaming('a')], isRunning: true },
    actions: [{ type: 'permissionRequested', permission: { id: 'perm' } }, { type: 'streamEnded' }],
    want: { messages: [settled('a')], isRunning: false, pendingPermission: null },
  },
  {
    name: 'a stop settles the text and ends the run, leaving phase and plan',
    start: { messages: [streaming('a')], isRunning: true, phase: 'executing', plan },
    actions: [{ type: 'runStopped' }],
    want: { messages: [settled('a')], isRunning: false, phase: 'executing', plan },
  },
  {
    name: 'an answered permission request shows the reply',
    actions: [
      { type: 'permissionRequested', permission: { id: 'perm' } },
      { type: 'permissionAnswered', reply: 'granted' },
    ],
    want: { messages: [{ type: 'text', content: 'granted' }], pendingPermission: null },
  },
  {
    name: 'a permission answer the server refused shows nothing but clears the request',
    actions: [
      { type: 'permissionRequested', permission: { id: 'perm' } },
      { type: 'permissionAnswered', reply: null },
    ],
    want: { messages: [], pendingPermission: null },
  },
  {
    name: 'a question pauses the run until it is answered',
    start: { isRunning: true },
    actions: [{ type: 'questionAsked', question }],
    want: { pendingQuestion: question, isRunning: false },
  },
  {
    name: 'an approved plan executes with every step pending, then ends',
    actions: [{ type: 'planShown', plan, phase: 'awaiting_approval' }, { type: 'planApproved' }],
    want: { phase: 'executing', plan: { ...plan, steps: plan.steps.map((s) => ({ ...s, status: 'pending' })) } },
  },
  {
    name: 'the end of an executed plan clears it',
    start: { plan, phase: 'executing' },
    actions: [{ type: 'planEnded' }],
    want: { plan: null, phase: 'idle' },
  },
  ...(['completed', 'stopped'] as const).map((status) => ({
    name: `a ${status} task shows every step of its plans as a reload would`,
    start: { messages: [user, { type: 'plan', plan }, { type: 'plan', plan }] as AgentMessage[] },
    actions: [{ type: 'taskStatusKnown', status } as RunAction],
    want: {
      messages: [
        user,
        ...Array(2).fill({
          type: 'plan',
          plan: {
            ...plan,
            steps: plan.steps.map((s) => ({ ...s, status: status === 'stopped' ? 'cancelled' : status })),
          },
        }),
      ],
    },
  })),
  {
    name: 'a rejected plan is cleared and the rejection shown',
    start: { plan, phase: 'awaiting_approval', messages: [user] },
    actions: [{ type: 'planRejected', text: 'cancelled' }],
    want: { plan: null, phase: 'idle', messages: [user, { type: 'text', content: 'cancelled' }] },
  },
  {
    name: 'a failure is shown and ends the phase, the run ends with the request',
    start: { phase: 'planning', isRunning: true },
    actions: [{ type: 'runFailed', message: 'boom' }, { type: 'requestEnded' }],
    want: { messages: [{ type: 'error', message: 'boom' }], phase: 'idle', isRunning: false },
  },
  {
    name: 'a refused run shows the error with its info and stops running, the phase unchanged',
    start: { phase: 'planning', isRunning: true },
    actions: [
      {
        type: 'runRefused',
        message: '{}',
        error: { code: 'C', category: 'configuration', retryable: false, userMessageKey: 'k' },
      },
    ],
    want: {
      messages: [
        {
          type: 'error',
          message: '{}',
          error: { code: 'C', category: 'configuration', retryable: false, userMessageKey: 'k' },
        },
      ],
      phase: 'planning',
      isRunning: false,
    },
  },
  {
    name: 'switching to another task clears what belonged to the last one',
    start: {
      taskId: 'a',
      messages: [user],
      plan,
      pendingQuestion: question,
      pendingPermission: { id: 'x' },
      isRunning: true,
    },
    actions: [{ type: 'taskSwitched', taskId: 'b' }],
    want: { taskId: 'b', messages: [], plan: null, pendingQuestion: null, pendingPermission: null, isRunning: true },
  },
  {
    name: 'a task row with a session brings its index (1 when it has none) and folder',
    actions: [
      { type: 'taskRowRead', task: { prompt: 'p', session_id: 's1', task_index: null } },
      { type: 'sessionFolderKnown', sessionFolder: '/d/sessions/s1' },
    ],
    want: { initialPrompt: 'p', sessionId: 's1', taskIndex: 1, sessionFolder: '/d/sessions/s1' },
  },
  {
    name: 'a task row without a session keeps the current one',
    start: { sessionId: 's0', taskIndex: 4 },
    actions: [{ type: 'taskRowRead', task: { prompt: 'p', session_id: '', task_index: 9 } }],
    want: { initialPrompt: 'p', sessionId: 's0', taskIndex: 4 },
  },
  {
    name: 'a stored plan with a pending step waits for approval',
    actions: [{ type: 'storedConversationShown', messages: [user, { type: 'plan', plan }], flags: restore(false) }],
    want: { plan, phase: 'awaiting_approval' },
  },
  {
    name: 'a restored run executes and shows no plan to approve',
    actions: [
      { type: 'restoreChecked', running: true },
      { type: 'storedConversationShown', messages: [{ type: 'plan', plan }], flags: restore(true) },
    ],
    want: { plan: null, phase: 'executing', isRunning: true },
  },
  {
    name: 'a completed task shows no plan to approve',
    start: { plan, phase: 'awaiting_approval' },
    actions: [
      { type: 'storedConversationShown', messages: [{ type: 'plan', plan }], flags: restore(false, 'completed') },
    ],
    want: { plan: null, phase: 'idle' },
  },
  {
    name: 'a plan before the first page read waits for approval',
    actions: [
      {
        type: 'storedConversationShown',
        messages: [settled('later')],
        flags: restore(false),
        earlier: earlier(5),
        plansBefore: [{ type: 'plan', plan }],
      },
    ],
    want: { plan, phase: 'awaiting_approval', earlier: earlier(5) },
  },
  {
    name: 'an earlier page goes in front of the conversation shown',
    start: { messages: [settled('b')], earlier: earlier(3) },
    actions: [{ type: 'earlierMessagesShown', messages: [user, settled('a')], earlier: null }],
    want: { messages: [user, settled('a'), settled('b')], earlier: null },
  },
  ...((): Case[] => {
    // Three pages held (a, b, c); a fourth read above lets the last go, unless a run may add to it.
    const at = (n: number) => ({ ...earlier(n), before: 100 * n });
    const held = {
      messages: [settled('a'), settled('b'), settled('c')],
      earlier: at(3),
      marks: [
        { at: 1, earlier: at(4) },
        { at: 2, earlier: at(5) },
      ],
    };
    const above: RunAction = { type: 'earlierMessagesShown', messages: [settled('z')], earlier: at(2) };
    const letGo = { earlier: at(5), count: 1, plan: false, result: false };
    return [
      {
        name: 'a page read above three held lets the last one go',
        start: held,
        actions: [above],
        want: {
          messages: [settled('z'), settled('a'), settled('b')],
          earlier: at(2),
          marks: [
            { at: 1, earlier: at(3) },
            { at: 2, earlier: at(4) },
          ],
          later: [letGo],
        },
      },
      {
        name: 'a page read above keeps the end while a run goes on',
        start: { ...held, isRunning: true },
        actions: [above],
        want: { messages: [settled('z'), settled('a'), settled('b'), settled('c')], later: [] },
      },
      {
        name: 'the page let go below, read again, lets the first one go',
        start: held,
        actions: [above, { type: 'laterMessagesShown', messages: [settled('c')] }],
        want: { ...held, later: [] },
      },
      {
        name: 'the latest page shown again forgets the pages let go',
        start: held,
        actions: [
          above,
          { type: 'storedConversationShown', messages: [settled('c')], flags: restore(false), earlier: at(5) },
        ],
        want: { messages: [settled('c')], earlier: at(5), marks: [], later: [] },
      },
    ];
  })(),
  {
    name: 'rows polled whole keep the attachments shown at their place after the rows not read',
    start: { messages: [withFile], earlier: earlier(1) },
    actions: [
      { type: 'storedRowsPolled', messages: [settled('first'), { ...withFile, attachments: [{ ...file, data: '' }] }] },
    ],
    want: { messages: [settled('first'), withFile], earlier: null },
  },
  {
    name: 'the end of a restored run ends running and the phase',
    start: { isRunning: true, phase: 'executing' },
    actions: [{ type: 'restoreEnded' }],
    want: { isRunning: false, phase: 'idle' },
  },
];

describe('run state', () => {
  it.each(cases)('$name', ({ start, actions, want }) => {
    const state = actions.reduce(runReducer, { ...initialRunState, ...start });
    const seen = Object.fromEntries(Object.keys(want).map((key) => [key, state[key as keyof RunState]]));
    expect(seen).toEqual(want);
  });

  it.each<[string, Partial<RunState>, RunAction]>([
    ['clearing streaming with nothing streaming', { messages: [settled('a')] }, { type: 'streamingCleared' }],
    ['approving without a plan', { phase: 'awaiting_approval' }, { type: 'planApproved' }],
    ['a task still running', { messages: [{ type: 'plan', plan }] }, { type: 'taskStatusKnown', status: 'running' }],
  ])('%s leaves the state itself, so nothing is drawn again', (_name, start, action) => {
    const state = { ...initialRunState, ...start };
    expect(runReducer(state, action)).toBe(state);
  });

  it.each<[string, RunAction]>([
    ['a delta', { type: 'textDelta', messageId: 'm1', delta: 'b' }],
    ['a new streaming text', { type: 'textDelta', messageId: 'm2', delta: 'b' }],
    ['a final text', { type: 'textFinal', messageId: 'm1', content: 'ab' }],
    ['an appended tool use', { type: 'messageAppended', message: { type: 'tool_use', name: 'Read' } }],
  ])('%s leaves every message but the streamed one as it was, so only that one is drawn again', (_name, action) => {
    const earlier = Array.from({ length: 50 }, (_, i): AgentMessage => ({ type: 'text', content: `t${i}` }));
    const state = { ...initialRunState, messages: [user, ...earlier, streaming('a')] };
    const next = runReducer(state, action).messages;
    next.slice(0, 51).forEach((message, i) => expect(message).toBe(state.messages[i]));
  });

  it('never changes the state it is given', () => {
    const deepFreeze = <T>(value: T): T => {
      if (value && typeof value === 'object') Object.values(value).forEach(deepFreeze);
      return Object.freeze(value);
    };
    const state = deepFreeze<RunState>({
      ...initialRunState,
      messages: [user, streaming('a')],
      plan,
      pendingQuestion: question,
    });
    for (const action of cases.flatMap((c) => c.actions))
      expect(() => runReducer(state, action), action.type).not.toThrow();
  });
});
