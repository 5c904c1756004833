// The progress line of a run: the text of the server's last progress key, and the seconds the run has
// been going on, after which the line tells the user the task takes too long.
import { useCallback, useEffect, useState } from 'react';
import { getProgressTexts } from '../settings/settingsTexts';

const KEYS = ['thinkingHard', 'awaitingModel', 'complex', 'almostDone', 'finishing'] as const;
const TICK_MS = 1000;
export const PROGRESS_LIMIT_SECONDS = 600;

/** The localised text of a progress key; a missing or unknown key reads as `thinking`. */
export function progressText(key: string | undefined): string {
  const texts = getProgressTexts();
  return (KEYS as readonly string[]).includes(key ?? '') ? texts[key as (typeof KEYS)[number]] : texts.thinking;
}

/**
 * Counts while `isRunning`: a run's start (`restart`, also called by every new request) sets the text
 * to `thinking` and the count to 0, its end clears both. `set` takes a progress key, or a text that
 * stands as it is.
 */
export function useAgentProgress(isRunning: boolean) {
  const [text, setText] = useState('');
  const [elapsed, setElapsed] = useState(0);

  const restart = useCallback(() => {
    setText(progressText(undefined));
    setElapsed(0);
  }, []);
  const clear = useCallback(() => {
    setText('');
    setElapsed(0);
  }, []);

  useEffect(() => {
    if (!isRunning) {
      clear();
      return;
    }
    restart();
    const timer = setInterval(() => setElapsed((s) => s + 1), TICK_MS);
    return () => clearInterval(timer);
  }, [clear, isRunning, restart]);

  const overLimit = elapsed >= PROGRESS_LIMIT_SECONDS;
  useEffect(() => {
    if (overLimit) console.warn(`[useAgentProgress] Task exceeded ${PROGRESS_LIMIT_SECONDS} second limit`);
  }, [overLimit]);

  const set = useCallback((key: string | undefined, given?: string) => setText(given ?? progressText(key)), []);

  return { text: overLimit ? getProgressTexts().timeout : text, elapsed, set, restart, clear };
}
