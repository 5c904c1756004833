// Files and folders named in agent text: collected rule by rule, then the lines naming them removed
// from the text so that each shows once, as a card.

export type PathKindHint = 'file' | 'directory' | 'unknown';

export interface PathReference {
  path: string;
  name: string;
  kindHint: PathKindHint;
}

const PATH_START = /^(?:~[/\\]|\/|[A-Za-z]:\\)/;
const PATH = String.raw`(?:~[/\\]|\/|[A-Za-z]:\\)[^\x60\n]*`;
const LABEL = String.raw`(?:文件已?保存(?:至|到|位置)?|保存(?:至|到|位置)?|文档已?保存(?:至|到)?|路径|目录|文件夹|folder|directory|saved to|file location|path)`;

const rules: RegExp[] = [
  /```[ \t]*\n([^\n]*)\n```/g,
  /`([^`\n]+)`/g,
  new RegExp(`${LABEL}\\s*[:：]\\s*(${PATH})`, 'gi'),
  new RegExp(String.raw`^[ \t]*(?:[-*][ \t]+)?(${PATH})$`, 'gm'),
];

/** Trims quotes, brackets and trailing punctuation; null unless what is left reads as a local path. */
export function cleanPathCandidate(candidate: string): string | null {
  const cleaned = candidate
    .trim()
    .replace(/^[("'`]+/, '')
    .replace(/[)"'`]+$/, '')
    .replace(/[，。！？；;,]+$/, '');
  if (!cleaned || cleaned.startsWith('//') || /^https?:\/\//i.test(cleaned) || !PATH_START.test(cleaned)) return null;
  return cleaned;
}

export function describePath(path: string): PathReference {
  const trimmed = path.replace(/[/\\]+$/, '');
  const name = trimmed.split(/[/\\]/).pop() ?? '';
  const endsWithSeparator = /[/\\]$/.test(path);
  const kindHint: PathKindHint = endsWithSeparator || !name ? 'directory' : name.includes('.') ? 'file' : 'unknown';
  return { path, name, kindHint };
}

export function collectPathReferences(text: string): PathReference[] {
  const found = new Map<string, PathReference>();
  for (const rule of rules) {
    for (const match of text.matchAll(rule)) {
      const path = cleanPathCandidate(match[1]);
      if (path && !found.has(path)) found.set(path, describePath(path));
    }
  }
  return [...found.values()];
}

/** The text without every line that names one of the references, tidied. */
export function removePathReferences(text: string, references: PathReference[]): string {
  const mentions = (line: string) =>
    references.some(
      ({ path, name }) =>
        line.includes(path) || (name !== '' && (line.includes(`(${name})`) || line.includes(`（${name}）`))),
    );
  return text
    .split('\n')
    .filter((line) => !mentions(line))
    .join('\n')
    .replace(/```[ \t]*\n\s*```/g, '')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/** Shows a long path in at most `max` characters, keeping its first and last components. */
export function shortenPath(path: string, max = 72): string {
  if (path.length <= max) return path;
  const sep = path.includes('/') ? '/' : '\\';
  const parts = path.split(sep);
  if (parts.length <= 2) return `${path.slice(0, 25)}...${path.slice(-25)}`;
  const first = parts[0];
  const last = parts[parts.length - 1];
  const budget = max - first.length - last.length - 6;
  if (budget <= 0) return [first, '...', last].join(sep);
  let taken = '';
  for (const part of parts.slice(1, -1)) {
    if (taken.length + part.length > budget) break;
    taken = taken ? taken + sep + part : part;
  }
  return (taken ? [first, taken, '...', last] : [first, '...', last]).join(sep);
}

/** The folder a card opens: the folder itself, or a file's parent. */
export function folderToOpen(reference: PathReference, isDirectory: boolean): string {
  if (isDirectory) return reference.path;
  const trimmed = reference.path.replace(/[/\\]+$/, '');
  const cut = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  return cut <= 0 ? reference.path : trimmed.slice(0, cut);
}

export function formatSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  const units = [' KB', ' MB', ' GB'];
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  return value.toFixed(1) + units[unit];
}
