// Texts of the run client that read the same in every language.

/** Shown and stored when the user turns a plan down. */
export const PLAN_CANCELLED = '计划已取消。';

/** Shown (not stored) once the server took the answer to a permission request. */
export const PERMISSION_REPLY = {
  granted: 'Permission granted. Continuing...',
  denied: 'Permission denied. Operation cancelled.',
};

/** The answers to a question form as the next turn's text: one "question: answer" line each. */
export function questionReply(answers: Record<string, string>): string {
  return Object.entries(answers)
    .map(([question, answer]) => `${question}: ${answer}`)
    .join('\n');
}
