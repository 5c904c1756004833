// The files the right pane lists for a task: written by the agent, mentioned in its texts or recorded
// as produced files, reduced to those a reader wants to review.
import type { AgentMessage } from '../../agent/events';
import type { FileRecord } from '../../data/types';
import { lowerExtension } from '../../shell/path';
import { extensionOf, type Artifact } from '../../preview/artifact';

export { extensionOf, type Artifact };

/** Kinds shared by the file kinds of written files and of files picked in the working folders. */
export const COMMON_KINDS: Record<string, string[]> = {
  html: ['html', 'htm'],
  jsx: ['jsx', 'tsx'],
  css: ['css', 'scss', 'less'],
  json: ['json'],
  markdown: ['md', 'markdown'],
  csv: ['csv'],
  pdf: ['pdf'],
  document: ['doc', 'docx'],
  spreadsheet: ['xls', 'xlsx'],
  presentation: ['ppt', 'pptx'],
  image: ['png', 'jpg', 'jpeg', 'gif', 'svg', 'webp', 'bmp'],
};

const ARTIFACT_KINDS: Record<string, string[]> = {
  ...COMMON_KINDS,
  code: 'js ts py rs go java c cpp h hpp rb php swift kt sh bash sql yaml yml xml toml'.split(' '),
};

/** The kind whose extensions include `ext`, else `otherwise`. */
export function kindFromTable(ext: string, table: Record<string, string[]>, otherwise: string): string {
  return Object.entries(table).find(([, extensions]) => extensions.includes(ext))?.[0] ?? otherwise;
}

/** The kind of a file the agent wrote or mentioned, by its extension. */
export const artifactKindOf = (name: string) => kindFromTable(extensionOf(name), ARTIFACT_KINDS, 'text');

/** The kind of a stored produced-file row. */
export function kindOfStoredType(type: string): string {
  if (['presentation', 'spreadsheet', 'document', 'image', 'code', 'websearch'].includes(type)) return type;
  return type === 'website' ? 'html' : 'text';
}

const baseName = (path: string) => path.split(/[/\\]/).filter(Boolean).at(-1) ?? path;

/** A path in the form used for comparison. */
export function comparablePath(path: string): string {
  let p = path
    .trim()
    .replace(/^["'`]+|["'`]+$/g, '')
    .replace(/\\/g, '/')
    .replace(/\/+/g, '/');
  if (p.length > 1 && p.endsWith('/')) p = p.slice(0, -1);
  return p.replace(/^([A-Za-z]):/, (_, d: string) => `${d.toLowerCase()}:`);
}

function absolute(path: string, sessionFolder: string | null): string {
  if (path.startsWith('/') || /^[A-Za-z]:[\\/]/.test(path) || !sessionFolder) return path;
  return `${sessionFolder}/${path}`;
}

const MENTION_EXT = String.raw`\.(?:pptx|ppt|xlsx|xls|docx|doc|pdf|png|jpg|jpeg|gif|svg|webp|bmp|ico)`;
const MENTIONS = [
  new RegExp(String.raw`"([^"\n]+${MENTION_EXT})"`, 'gi'),
  new RegExp(String.raw`'([^'\n]+${MENTION_EXT})'`, 'gi'),
  new RegExp(String.raw`\`([^\`\n]+${MENTION_EXT})\``, 'gi'),
  new RegExp(String.raw`(?:^|\s)(\/[^\s"'\`]+${MENTION_EXT})`, 'gim'),
  new RegExp(String.raw`(\/[^\s"'\`]*[\u4e00-\u9fff][^\s"'\`]*${MENTION_EXT})`, 'gi'),
];
/** Every mention ends in one of the extensions: a text without one needs none of the searches above. */
const ANY_MENTION_EXT = new RegExp(MENTION_EXT, 'i');

const SKIPPED_FOLDERS = [
  '/attachments/',
  '/skill-repo/',
  '/scripts/',
  '/references/',
  '/reference/',
  '/examples/',
  '/example/',
  '/assets/',
  '/node_modules/',
  '/.sandbox/',
  '/__tests__/',
];
const SKIPPED_WORDS =
  /\b(?:extract[_-]?info|lawyer[_-]?input|input[_-]?schema|output[_-]?schema|manifest|debug|intermediate)\b/i;
const SKIPPED_ENDINGS = ['.json', '.py', '.js', '.ts', '.sh'];
const REVIEWABLE_EXT = [
  'doc',
  'docx',
  'pdf',
  'md',
  'markdown',
  'xlsx',
  'xls',
  'pptx',
  'ppt',
  'png',
  'jpg',
  'jpeg',
  'gif',
  'webp',
  'svg',
];
const REVIEWABLE_KINDS = ['pdf', 'document', 'spreadsheet', 'presentation', 'image'];

/** Whether an entry is a file a reader wants to review (not a working file of the agent). */
export function isReviewable(a: Artifact): boolean {
  const path = comparablePath(a.path ?? '');
  if (a.type === 'websearch' || SKIPPED_FOLDERS.some((f) => path.includes(f))) return false;
  const lowerPath = path.toLowerCase();
  if (
    SKIPPED_WORDS.test(path) ||
    SKIPPED_WORDS.test(a.name) ||
    SKIPPED_ENDINGS.some((e) => lowerPath.endsWith(e) || a.name.toLowerCase().endsWith(e))
  )
    return false;
  return (
    REVIEWABLE_EXT.includes(lowerExtension((a.path || a.name).split(/[?#]/)[0])) || REVIEWABLE_KINDS.includes(a.type)
  );
}

/** Every file a `Write` tool use wrote, with the written content, relative paths in the session folder. */
export function writtenFiles(messages: AgentMessage[], sessionFolder: string | null): Artifact[] {
  const written: Artifact[] = [];
  for (const m of messages) {
    const filePath = m.type === 'tool_use' && m.name === 'Write' ? m.input?.file_path : undefined;
    if (typeof filePath === 'string' && filePath) {
      written.push({
        id: filePath,
        name: baseName(filePath),
        type: artifactKindOf(filePath),
        content: typeof m.input?.content === 'string' ? m.input.content : undefined,
        path: absolute(filePath, sessionFolder),
      });
    }
  }
  return written;
}

/** The files the task view lists: its artifacts, else, while it has none, the files the agent wrote. */
export const listedFiles = (
  artifacts: Artifact[],
  messages: AgentMessage[],
  sessionFolder: string | null,
): Artifact[] => (artifacts.length > 0 ? artifacts : writtenFiles(messages, sessionFolder));

/**
 * The file names a text or tool result mentions, pattern by pattern, in the order found. A message
 * never changes once it is in the conversation (a streamed text becomes a new message as it grows), so
 * each is searched once: the list is read again for every change of a running conversation, and
 * searching all its texts and outputs each time would cost more than drawing it.
 */
const mentionCache = new WeakMap<AgentMessage, string[]>();

function mentionsIn(message: AgentMessage): string[] {
  const cached = mentionCache.get(message);
  if (cached) return cached;
  const text = message.type === 'text' ? message.content : message.type === 'tool_result' ? message.output : '';
  const mentions =
    text && ANY_MENTION_EXT.test(text)
      ? MENTIONS.flatMap((pattern) => Array.from(text.matchAll(pattern), (match) => match[1]))
      : [];
  mentionCache.set(message, mentions);
  return mentions;
}

/** `light`, a shortened form of `message`, searched as `message` is. */
export function withMentionsOf<T extends AgentMessage>(message: AgentMessage, light: T): T {
  mentionCache.set(light, mentionsIn(message));
  return light;
}

/** Whether a text or tool result mentions a file name. */
export const mentionsFiles = (message: AgentMessage) => mentionsIn(message).length > 0;

/** The task's reviewable files, first seen first, each once. */
export function buildArtifacts(
  messages: AgentMessage[],
  files: FileRecord[],
  sessionFolder: string | null,
): Artifact[] {
  const found = writtenFiles(messages, sessionFolder);
  for (const m of messages) {
    for (const mention of mentionsIn(m))
      found.push({
        id: mention,
        name: baseName(mention),
        type: artifactKindOf(mention),
        path: absolute(mention, sessionFolder),
      });
  }
  for (const f of files) {
    if (f.path.startsWith('search://')) continue;
    found.push({
      id: f.path || `file-${f.id}`,
      name: f.name,
      type: kindOfStoredType(f.type),
      content: f.preview ?? undefined,
      path: f.path,
    });
  }
  const seen = new Set<string>();
  return found.filter((a) => {
    const keys = [a.path, a.name, a.id].filter(Boolean).map((k) => comparablePath(k as string).toLowerCase());
    if (!isReviewable(a) || keys.some((k) => seen.has(k))) return false;
    keys.forEach((k) => seen.add(k));
    return true;
  });
}
