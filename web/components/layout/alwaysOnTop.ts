import { useEffect, useState } from 'react';
import { isDesktopShell } from '../../shell/ipc';
import { setAlwaysOnTop } from '../../shell/window';

// One flag for the whole page, false at load; every user of the hook mirrors it.
let flag = false;
const listeners = new Set<(value: boolean) => void>();

function publish(value: boolean): void {
  flag = value;
  for (const listener of listeners) listener(value);
}

/** Optimistic: the flag changes at once and goes back to where this toggle started if the shell refuses. */
export async function toggleAlwaysOnTop(): Promise<void> {
  const previous = flag;
  const next = !previous;
  console.log('[AlwaysOnTop] Toggling from', previous, 'to', next);
  publish(next);
  if (!isDesktopShell()) {
    console.log('[AlwaysOnTop] The desktop shell is absent; only the flag changed');
    return;
  }
  try {
    await setAlwaysOnTop(next);
    console.log('[AlwaysOnTop] Successfully set to:', next);
  } catch (error) {
    console.error('[AlwaysOnTop] Failed to set always on top:', error);
    publish(previous);
  }
}

export function useAlwaysOnTop() {
  const [isAlwaysOnTop, setValue] = useState(flag);
  useEffect(() => {
    listeners.add(setValue);
    setValue(flag);
    return () => {
      listeners.delete(setValue);
    };
  }, []);
  return { isAlwaysOnTop, toggleAlwaysOnTop };
}
