// One load per source of a preview: a spinner until it ends, then its value, the too-large size or the
// error. Each load carries a token; a load that ends after its source changed (or the preview went) is
// dropped and whatever it made is released at once. A shown value is released when it is replaced.
import { useEffect, useState } from 'react';
import { messageOf } from './messageOf';

export interface Loaded<T> {
  value: T;
  /** Frees what the value holds (object addresses); called once, when the value is dropped or replaced. */
  release?: () => void;
}

export type LoadOutcome<T> = Loaded<T> | { tooLarge: number };

export type LoadState<T> =
  | { status: 'loading' }
  | { status: 'ready'; value: T }
  | { status: 'too-large'; size: number }
  | { status: 'error'; message: string };

/**
 * Runs `load` whenever `key` changes. `load` is read at that moment only, so it may close over the
 * artifact the key describes. Failures are logged with `logPrefix`.
 */
export function useSourceLoad<T>(key: string, load: () => Promise<LoadOutcome<T>>, logPrefix: string): LoadState<T> {
  const [state, setState] = useState<LoadState<T>>({ status: 'loading' });
  useEffect(() => {
    let current = true;
    let release: (() => void) | undefined;
    setState({ status: 'loading' });
    load().then(
      (outcome) => {
        if ('tooLarge' in outcome) {
          if (current) setState({ status: 'too-large', size: outcome.tooLarge });
          return;
        }
        if (!current) {
          outcome.release?.();
          return;
        }
        release = outcome.release;
        setState({ status: 'ready', value: outcome.value });
      },
      (error: unknown) => {
        console.error(logPrefix, error);
        if (current) setState({ status: 'error', message: messageOf(error) });
      },
    );
    return () => {
      current = false;
      release?.();
    };
    // The key names the source; `load` belongs to it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  return state;
}
