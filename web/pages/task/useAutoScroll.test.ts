import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LIST_SCROLL_EVENT } from './autoScroll';
import { scrollToEnd, useAutoScroll } from './useAutoScroll';

// A conversation's scroll box: its height and place as the test sets them; scrolling clamps to the end.
function scrollBox(scrollHeight: number) {
  const box = new EventTarget() as EventTarget & {
    scrollHeight: number;
    scrollTop: number;
    clientHeight: number;
    scrollTo: (options: ScrollToOptions) => void;
  };
  Object.assign(box, {
    scrollHeight,
    scrollTop: 0,
    clientHeight: 600,
    scrollTo({ top = 0 }: ScrollToOptions) {
      box.scrollTop = Math.min(top, box.scrollHeight - box.clientHeight);
    },
  });
  return box;
}

// A box of that height being scrolled to its end.
function following(scrollHeight: number) {
  const box = scrollBox(scrollHeight);
  scrollToEnd(box as unknown as HTMLElement, 'instant');
  return box;
}

describe('a scroll to the end', () => {
  let frames: FrameRequestCallback[] = [];
  const nextFrame = () => frames.splice(0).forEach((run) => run(0));
  beforeEach(() => {
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (run: FrameRequestCallback) => frames.push(run));
    vi.stubGlobal('cancelAnimationFrame', () => undefined);
  });
  afterEach(() => vi.unstubAllGlobals());

  it('follows the content as it grows and stops once its height held', () => {
    const box = following(2000);
    expect(box.scrollTop).toBe(1400);
    nextFrame();
    box.scrollHeight = 2600;
    nextFrame();
    expect(box.scrollTop).toBe(2000);
    for (let i = 0; i < 60; i++) nextFrame();
    expect(frames).toHaveLength(0);
  });

  it('gives way to a move up while the height holds (the scrollbar dragged)', () => {
    const box = following(2000);
    nextFrame();
    box.scrollTop = 900;
    nextFrame();
    expect(frames).toHaveLength(0);
    box.scrollHeight = 2500;
    nextFrame();
    expect(box.scrollTop).toBe(900);
  });

  it('undoes a move up that the list made, from where it last saw the view, and goes on following', () => {
    const box = following(2000);
    nextFrame();
    box.scrollTop = 900;
    box.dispatchEvent(new Event(LIST_SCROLL_EVENT));
    nextFrame();
    expect(box.scrollTop).toBe(1400);
    box.scrollHeight = 2500;
    nextFrame();
    expect(box.scrollTop).toBe(1900);
  });

  it('gives way at once to the user’s wheel', () => {
    const box = following(2000);
    box.dispatchEvent(new Event('wheel'));
    box.scrollHeight = 2500;
    nextFrame();
    expect(box.scrollTop).toBe(1400);
    expect(frames).toHaveLength(0);
  });
});

describe('the view following a run', () => {
  beforeEach(() => {
    vi.stubGlobal('requestAnimationFrame', () => 0);
    vi.stubGlobal('cancelAnimationFrame', () => undefined);
  });
  afterEach(() => vi.unstubAllGlobals());

  // A conversation of 2,000 pixels in a run, and the user's wheel taking its view up to `top`.
  function runningConversation() {
    const box = scrollBox(2000);
    const container = { current: box as unknown as HTMLElement };
    const hook = renderHook(({ count, running }) => useAutoScroll(container, count, running), {
      initialProps: { count: 1, running: true },
    });
    const scrollUp = (top: number) =>
      act(() => {
        box.dispatchEvent(new Event('wheel'));
        box.scrollTop = top;
        hook.result.current.onScroll();
      });
    return { box, scrollUp, ...hook };
  }

  it('stops following when the user scrolls up, and follows again in the next run', () => {
    const { box, result, rerender, scrollUp } = runningConversation();
    rerender({ count: 2, running: true });
    expect(box.scrollTop).toBe(1400);
    act(() => result.current.onScroll());
    expect(result.current.following).toBe(true);
    scrollUp(600);
    expect(result.current.following).toBe(false);
    rerender({ count: 3, running: true });
    expect(box.scrollTop).toBe(600);
    rerender({ count: 3, running: false });
    expect(result.current.following).toBe(false);
    rerender({ count: 4, running: true });
    expect(result.current.following).toBe(true);
  });

  it('offers the way to the end only away from it, and not while the view follows a run', () => {
    const { box, result, rerender, scrollUp } = runningConversation();
    rerender({ count: 2, running: true });
    // The list, measuring the new items, makes the content taller before the view goes to the new end.
    act(() => {
      box.scrollHeight = 3000;
      result.current.onScroll();
    });
    expect(result.current.showButton).toBe(false);
    scrollUp(600);
    expect(result.current.showButton).toBe(true);
    rerender({ count: 2, running: false });
    expect(result.current.showButton).toBe(true);
    act(() => {
      box.scrollTop = 2400;
      result.current.onScroll();
    });
    expect(result.current.showButton).toBe(false);
  });
});
