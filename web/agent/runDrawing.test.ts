import { describe, expect, it } from 'vitest';
import type { AgentMessage } from './events';
import { runDrawing } from './runDrawing';
import { initialRunState, type RunState } from './runState';

// A page whose frames the test runs by hand, recording each state handed to React.
function fakePage() {
  const frames: (() => void)[] = [];
  const drawn: { texts: string[]; inFrame: boolean }[] = [];
  const page = {
    draw: (state: RunState, inFrame: boolean) =>
      drawn.push({ texts: state.messages.map((m) => String(m.content)), inFrame }),
    atNextFrame: (work: () => void) => {
      frames.push(work);
      return () => void frames.splice(frames.indexOf(work) >>> 0, 1);
    },
  };
  const frame = () => frames.splice(0).forEach((work) => work());
  return { page, frames, drawn, frame };
}

const message = (content: string): AgentMessage => ({ type: 'text', content, messageId: content });
const appended = (content: string) => ({ type: 'messageAppended' as const, message: message(content) });

describe('runDrawing', () => {
  it('draws a frame’s stream changes together, as one frame’s drawing', () => {
    const { page, frames, drawn, frame } = fakePage();
    const drawing = runDrawing(initialRunState, page);
    drawing.inFrame(appended('a'));
    drawing.inFrame(appended('b'));
    expect(frames).toHaveLength(1);
    frame();
    expect(drawn).toEqual([{ texts: ['a', 'b'], inFrame: true }]);
  });

  it('holds the next frame’s drawing until the one before it is shown, then draws what came meanwhile', () => {
    const { page, frames, drawn, frame } = fakePage();
    const drawing = runDrawing(initialRunState, page);
    drawing.inFrame(appended('a'));
    frame();
    drawing.inFrame(appended('b'));
    drawing.inFrame(appended('c'));
    expect(frames).toHaveLength(0);
    // The changes not drawn yet are still read by the actions that follow.
    expect(drawing.current().messages).toHaveLength(3);
    drawing.shown();
    frame();
    expect(drawn.map((d) => d.texts)).toEqual([['a'], ['a', 'b', 'c']]);
  });

  it('draws an action at once, with the changes queued before it, in place of the frame asked for', () => {
    const { page, frames, drawn } = fakePage();
    const drawing = runDrawing(initialRunState, page);
    drawing.inFrame(appended('a'));
    drawing.apply(appended('b'));
    expect(frames).toHaveLength(0);
    expect(drawn).toEqual([{ texts: ['a', 'b'], inFrame: false }]);
  });

  it('does not hold later frames for a drawing of nothing new', () => {
    const { page, frames, drawn, frame } = fakePage();
    const drawing = runDrawing(initialRunState, page);
    drawing.inFrame(appended('a'));
    drawing.current();
    drawing.apply(appended('b'));
    // The frame asked for has nothing left to draw: React is handed nothing, so nothing will be shown.
    drawing.inFrame({ type: 'streamingCleared' });
    frame();
    drawing.inFrame(appended('c'));
    expect(frames).toHaveLength(1);
    frame();
    expect(drawn.map((d) => d.texts)).toEqual([
      ['a', 'b'],
      ['a', 'b', 'c'],
    ]);
  });
});
