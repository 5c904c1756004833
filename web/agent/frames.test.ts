import { afterEach, describe, expect, it, vi } from 'vitest';
import { nextFrame } from './frames';

describe('the next frame', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it.each([
    { page: 'shown', hidden: false, resolvesBeforeFrame: false },
    { page: 'hidden', hidden: true, resolvesBeforeFrame: true },
  ])('of a $page page', async ({ hidden, resolvesBeforeFrame }) => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (run: FrameRequestCallback) => frames.push(run));
    vi.stubGlobal('cancelAnimationFrame', () => undefined);
    vi.spyOn(document, 'hidden', 'get').mockReturnValue(hidden);
    let resolved = false;
    const waiting = nextFrame().then(() => void (resolved = true));
    // Several of the page's turns go by without a frame.
    for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
    expect(resolved).toBe(resolvesBeforeFrame);
    frames.splice(0).forEach((run) => run(0));
    await waiting;
    expect(resolved).toBe(true);
  });
});
