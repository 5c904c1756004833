// The automatic continuation: a run that stopped at its turn limit is sent "继续" once, never twice.
import type { StreamOutcome } from './processStream';

export const CONTINUE_PROMPT = '继续';

export async function runWithOneContinuation(
  first: () => Promise<StreamOutcome>,
  continueWith: (prompt: string) => Promise<StreamOutcome>,
): Promise<void> {
  if ((await first()).kind === 'auto_continue') await continueWith(CONTINUE_PROMPT);
}
