import { describe, expect, it } from 'vitest';
import { distanceFromEnd, followsRun, movedUpByUser, scrolledUpAfter } from './autoScroll';

describe('following a run to its end', () => {
  it.each([
    // was scrolled up, running, moved up, distance → scrolled up afterwards
    [false, true, true, 300, true],
    [false, true, false, 300, false],
    [true, true, false, 300, true],
    [true, true, false, 51, true],
    [true, true, false, 50, false],
    [false, true, true, 40, false],
    [true, false, true, 300, false],
  ])('scrolled up %s, running %s, moved up %s, %i px from the end → %s', (was, isRunning, movedUp, distance, want) => {
    expect(scrolledUpAfter(was, { isRunning, movedUp, distance })).toBe(want);
  });

  it.each([
    [true, false, 500, true],
    [true, true, 100, true],
    [true, true, 101, false],
    [false, false, 0, false],
  ])('running %s, scrolled up %s, %i px from the end → follows %s', (isRunning, scrolledUp, distance, want) => {
    expect(followsRun({ isRunning, scrolledUp, distance })).toBe(want);
  });

  it.each([
    [130, 414, 100, 414, true],
    [130, 414, 140, 414, false],
    [130, 414, 117, 410, false],
  ])(
    'a scroll from %i (height %i) to %i (height %i) is the user moving up: %s',
    (fromTop, fromHeight, toTop, toHeight, want) => {
      const at = (scrollTop: number, scrollHeight: number) => ({ scrollTop, scrollHeight, clientHeight: 236 });
      expect(movedUpByUser(at(fromTop, fromHeight), at(toTop, toHeight))).toBe(want);
    },
  );

  it('measures the distance from the end, never below zero', () => {
    expect(distanceFromEnd({ scrollTop: 100, scrollHeight: 1000, clientHeight: 600 })).toBe(300);
    expect(distanceFromEnd({ scrollTop: 500, scrollHeight: 1000, clientHeight: 600 })).toBe(0);
  });
});
