// Which text a failed action shows: the failure's own message or the action's fallback.

const INVALID_SKILL_ROOT = 'Unable to locate a valid skill root';

const nonBlank = (value: unknown): value is string => typeof value === 'string' && value.trim() !== '';

function messageOf(failure: unknown, alsoError: boolean): string | null {
  if (failure instanceof Error) return nonBlank(failure.message) ? failure.message : null;
  if (nonBlank(failure)) return failure;
  if (failure && typeof failure === 'object') {
    const { message, error } = failure as { message?: unknown; error?: unknown };
    if (nonBlank(message)) return message;
    if (alsoError && nonBlank(error)) return error;
  }
  return null;
}

/** Rule A (uninstall, private configuration, the cards' catalogue actions). */
export const ruleA = (failure: unknown, fallback: string) => messageOf(failure, false) ?? fallback;

/**
 * Rule B (import steps and the catalogue panel's install): as rule A, also reading an object's
 * `error`; a package without a skill root gets `invalidPackage` in place of the command's text.
 */
export function ruleB(failure: unknown, fallback: string, invalidPackage: string): string {
  const message = messageOf(failure, true);
  if (message === null) return fallback;
  return message.includes(INVALID_SKILL_ROOT) ? invalidPackage : message;
}

/** Rule C (enable change, consistency check, repair): only an error object's message counts. */
export const ruleC = (failure: unknown, fallback: string) =>
  failure instanceof Error && nonBlank(failure.message) ? failure.message : fallback;
