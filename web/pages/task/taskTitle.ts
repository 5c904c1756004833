// The task view's title: how it reads in the header and what an edit of it saves.

const SHOWN_LENGTH = 40;

/** The task's prompt cut to 40 characters, or "Task <id>" when it has none. */
export function displayTitle(title: string, taskId: string | undefined): string {
  if (!title) return `Task ${taskId ?? ''}`;
  return title.length > SHOWN_LENGTH ? `${title.slice(0, SHOWN_LENGTH)}...` : title;
}

/** Width of the edit field in characters: the text plus 2, between 20 and 50. */
export const titleFieldWidth = (text: string) => Math.min(50, Math.max(20, text.length + 2));

/** The title an edit saves: trimmed, not empty and different from the current one; else none. */
export function editedTitle(draft: string, current: string): string | null {
  const title = draft.trim();
  return title && title !== current ? title : null;
}
