/**
 * Reads a time the database holds: ISO 8601 with a zone as written by the repositories, or SQLite's
 * datetime('now') form "YYYY-MM-DD HH:MM:SS" without a zone mark, which is UTC. Null when unreadable.
 */
export function parseStoredTime(text: string | null | undefined): number | null {
  if (!text) return null;
  const sqlForm = /^(\d{4}-\d{2}-\d{2})[ T](\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?)$/.exec(text.trim());
  const ms = sqlForm ? Date.parse(`${sqlForm[1]}T${sqlForm[2]}Z`) : Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}

/** The current time in the repositories' ISO form (milliseconds and a final Z). */
export const nowIso = () => new Date().toISOString();
