import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { AgentMessage } from './events';
import { applyActions, initialRunState, queueAction, runReducer, type RunAction, type RunState } from './runState';

// The stream's actions as the run client sends them in one frame: deltas and finals of two texts,
// appends (a settled message, and now and then one still streaming), clearings of the streaming text.
const messageId = fc.constantFrom('m1', 'm2');
const appended = fc.oneof(
  fc.constantFrom<AgentMessage>(
    { type: 'tool_use', name: 'Read', id: 'u1' },
    { type: 'tool_result', toolUseId: 'u1', output: 'ok' },
    { type: 'result', subtype: 'success', content: 'success' },
  ),
  fc.constant<AgentMessage>({ type: 'text', content: 'still going', messageId: 'm3', isStreaming: true }),
);
const frameAction: fc.Arbitrary<RunAction> = fc.oneof(
  fc.record({ type: fc.constant('textDelta' as const), messageId, delta: fc.string({ maxLength: 3 }) }),
  fc.record({ type: fc.constant('textFinal' as const), messageId, content: fc.string({ maxLength: 3 }) }),
  fc.record({ type: fc.constant('messageAppended' as const), message: appended }),
  fc.constant<RunAction>({ type: 'streamingCleared' }),
);
// Where the frame starts: nothing yet, a settled conversation, or one whose last text streams.
const start = fc.constantFrom<AgentMessage[]>(
  [],
  [{ type: 'user', content: 'hi' }],
  [
    { type: 'user', content: 'hi' },
    { type: 'text', content: 'par', messageId: 'm1', isStreaming: true },
  ],
);

describe('queued frame actions', () => {
  it('leave the state that applying every action in turn leaves', () => {
    fc.assert(
      fc.property(start, fc.array(frameAction, { maxLength: 25 }), (messages, actions) => {
        const state: RunState = { ...initialRunState, messages };
        const queue: RunAction[] = [];
        for (const action of actions) queueAction(queue, action);
        const inTurn = actions.reduce(runReducer, state);
        expect(queue.reduce(runReducer, state).messages).toEqual(inTurn.messages);
        expect(queue.length).toBeLessThanOrEqual(actions.length);
        // Applied together, on one copy of the conversation, queued or not.
        expect(applyActions(state, queue)).toEqual(inTurn);
        expect(applyActions(state, actions)).toEqual(inTurn);
      }),
      { numRuns: 2000, seed: 31 },
    );
  });

  it('keep a stream of deltas and appends to a few actions', () => {
    const queue: RunAction[] = [];
    for (let i = 0; i < 50; i++) queueAction(queue, { type: 'textDelta', messageId: 'm1', delta: 'x' });
    for (let i = 0; i < 20; i++) {
      queueAction(queue, { type: 'streamingCleared' });
      queueAction(queue, { type: 'messageAppended', message: { type: 'tool_use', name: 'Read', id: `u${i}` } });
    }
    expect(queue.map((a) => a.type)).toEqual(['textDelta', 'streamingCleared', 'messagesAppended']);
  });
});
