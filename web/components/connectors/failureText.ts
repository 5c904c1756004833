/** The message a dialog shows for a failure: the error's own text, or `fallback` when it carries none. */
export const failureText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message !== '' ? error.message : fallback;
