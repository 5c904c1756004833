// Identifiers of sessions, tasks and attachments, and the route that opens a task.
import { KEYWORDS, STOP_WORDS } from './slugWords';

/** A short readable slug of a prompt: English keywords, stop words dropped, at most `maxLength`. */
export function slugifyPrompt(prompt: string, maxLength = 50): string {
  let text = prompt;
  for (const [key, word] of KEYWORDS) text = text.split(key).join(` ${word} `);
  const words = text
    .replace(/[^A-Za-z0-9\s-]/g, ' ')
    .toLowerCase()
    .split(/[\s-]+/)
    .filter((w) => w.length > 0);
  const kept = words.filter((w) => !STOP_WORDS.has(w) && w.length > 1);
  let slug = kept.length > 0 ? kept.slice(0, 6).join('-') : words.slice(0, 4).join('-');
  if (slug.length > maxLength) {
    slug = slug.slice(0, maxLength);
    const lastHyphen = slug.lastIndexOf('-');
    if (lastHyphen > maxLength * 0.6) slug = slug.slice(0, lastHyphen);
  }
  return slug || 'task';
}

const two = (n: number) => String(n).padStart(2, '0');

/** The session id of a home-page submission: local date and time as 14 digits, "_", the slug. */
export function buildSessionId(prompt: string, now: Date = new Date()): string {
  const stamp = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
  return `${stamp}_${slugifyPrompt(prompt)}`;
}

/** `count` random base-36 characters. */
export function randomBase36(count: number): string {
  let text = '';
  while (text.length < count) text += Math.random().toString(36).slice(2);
  return text.slice(0, count);
}

export const newAttachmentId = (now = Date.now()) => `attachment_${now}_${randomBase36(7)}`;

export const taskRoute = (taskId: string) => `/task?taskId=${encodeURIComponent(taskId)}`;

/** The `taskId` of a query string, or undefined when missing. */
export function readTaskId(search: string): string | undefined {
  return new URLSearchParams(search).get('taskId') ?? undefined;
}

/**
 * A file name reduced to one safe path component: separators become "_", and a name that is
 * empty, "." or ".." afterwards is replaced by `fallback`.
 */
export function safeFileName(name: string, fallback: () => string): string {
  const cleaned = name
    .replace(/[/\\]+/g, '_')
    .replace(/\0/g, '')
    .trim();
  return cleaned === '' || cleaned === '.' || cleaned === '..' ? fallback() : cleaned;
}

/** The extension of a name from its last dot on; none when there is no dot or only a leading one. */
export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot) : '';
}
