import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getProgressTexts } from '../settings/settingsTexts';
import { progressText, useAgentProgress } from './useAgentProgress';

const LIMIT_WARNING = '[useAgentProgress] Task exceeded 600 second limit';

describe('progress text', () => {
  it.each([
    ['thinkingHard', 'thinkingHard'],
    ['awaitingModel', 'awaitingModel'],
    ['complex', 'complex'],
    ['almostDone', 'almostDone'],
    ['finishing', 'finishing'],
    ['timeout', 'thinking'],
    ['no-such-key', 'thinking'],
    [undefined, 'thinking'],
  ] as const)('key %s reads as %s', (key, text) => {
    expect(progressText(key)).toBe(getProgressTexts()[text]);
  });

  describe('while a run goes on', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it('counts seconds, switches to the timeout text at 600 s and clears when the run stops', () => {
      const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      const texts = getProgressTexts();
      const { result, rerender } = renderHook(({ running }) => useAgentProgress(running), {
        initialProps: { running: true },
      });
      expect(result.current.text).toBe(texts.thinking);
      act(() => result.current.set('almostDone'));
      act(() => void vi.advanceTimersByTime(599_000));
      expect(result.current).toMatchObject({ text: texts.almostDone, elapsed: 599 });
      expect(warn).not.toHaveBeenCalledWith(LIMIT_WARNING);
      act(() => void vi.advanceTimersByTime(1000));
      expect(result.current.text).toBe(texts.timeout);
      expect(warn).toHaveBeenCalledWith(LIMIT_WARNING);
      act(() => result.current.set('finishing'));
      expect(result.current.text).toBe(texts.timeout);

      rerender({ running: false });
      expect(result.current).toMatchObject({ text: '', elapsed: 0 });
      act(() => void vi.advanceTimersByTime(5000));
      expect(result.current.elapsed).toBe(0);

      rerender({ running: true });
      act(() => void vi.advanceTimersByTime(3000));
      expect(result.current).toMatchObject({ text: texts.thinking, elapsed: 3 });
      act(() => result.current.set(undefined, 'Retrying'));
      expect(result.current.text).toBe('Retrying');
      act(() => result.current.restart());
      expect(result.current).toMatchObject({ text: texts.thinking, elapsed: 0 });
      warn.mockRestore();
    });
  });
});
