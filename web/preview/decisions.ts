// What the pane offers for an artifact: its view mode, whether it has a code view and a preview, which
// body draws it, the header's application name and editor button, and the highlighting language.
import { extensionOf, type Artifact } from './artifact';
import { parseCsv } from './csv';

export type ViewMode = 'preview' | 'code';

const CODE_FIRST = ['code', 'jsx', 'css', 'json', 'text'];
const WITHOUT_CODE_VIEW = ['image', 'pdf', 'document', 'spreadsheet', 'presentation'];

/** The mode an artifact opens in. */
export const initialViewMode = (artifact: Artifact): ViewMode =>
  CODE_FIRST.includes(artifact.type) ? 'code' : 'preview';

export const hasCodeView = (artifact: Artifact): boolean =>
  Boolean(artifact.content) && !WITHOUT_CODE_VIEW.includes(artifact.type);

/** The rows of a CSV artifact: parsed from its text, else the rows it carries. */
export function csvRows(artifact: Artifact): string[][] {
  if (artifact.content) return parseCsv(artifact.content);
  return artifact.data ?? [];
}

/** Whether a CSV artifact has rows, without parsing it: a text holds one when it is not blank. */
const hasCsvRows = (artifact: Artifact): boolean =>
  artifact.content ? artifact.content.trim() !== '' : Boolean(artifact.data?.length);

export function hasPreview(artifact: Artifact): boolean {
  const { type, content, path, slides } = artifact;
  switch (type) {
    case 'html':
      return true;
    case 'image':
    case 'pdf':
    case 'audio':
    case 'video':
      return Boolean(content || path);
    case 'markdown':
    case 'websearch':
      return Boolean(content);
    case 'csv':
      return hasCsvRows(artifact);
    case 'spreadsheet':
    case 'font':
    case 'document':
      return Boolean(path);
    case 'presentation':
      return Boolean(path || slides?.length);
    default:
      return false;
  }
}

export type PreviewBody =
  | 'too-large'
  | 'html'
  | 'image'
  | 'markdown'
  | 'csv'
  | 'spreadsheet'
  | 'presentation'
  | 'document'
  | 'slides'
  | 'pdf'
  | 'audio'
  | 'video'
  | 'font'
  | 'websearch'
  | 'document-without-path'
  | 'not-available';

/** The body of the preview view: the first rule that applies. */
export function previewBodyFor(artifact: Artifact): PreviewBody {
  const { type, content, path, slides } = artifact;
  if (artifact.fileTooLarge && artifact.fileSize !== undefined) return 'too-large';
  if (type === 'html') return 'html';
  if (type === 'image') return 'image';
  if (type === 'markdown' && content) return 'markdown';
  if (type === 'csv' && hasCsvRows(artifact)) return 'csv';
  if (path && (type === 'spreadsheet' || type === 'presentation' || type === 'document')) return type;
  if (type === 'presentation' && slides?.length) return 'slides';
  if (type === 'pdf' || type === 'audio' || type === 'video' || type === 'font' || type === 'websearch') return type;
  if (type === 'document') return 'document-without-path';
  return 'not-available';
}

const APPLICATION_NAMES: Record<string, string> = {
  html: 'Browser',
  presentation: 'Microsoft PowerPoint',
  document: 'Microsoft Word',
  spreadsheet: 'Microsoft Excel',
  csv: 'Microsoft Excel',
  pdf: 'Preview',
  audio: 'Music Player',
  video: 'Video Player',
  image: 'Image Viewer',
  font: 'Font Viewer',
};

/** The application named in the header's open button; none means no such button. */
export const applicationNameFor = (artifact: Artifact): string | undefined => APPLICATION_NAMES[artifact.type];

const EDITOR_KINDS = ['code', 'jsx', 'css', 'json', 'text', 'markdown'];
const EDITOR_EXTENSIONS = new Set(
  (
    'js jsx ts tsx py rb go rs java cpp c h hpp css scss less html htm json xml yaml yml md sql sh bash zsh toml ' +
    'ini conf env gitignore dockerfile makefile gradle swift kt scala php vue svelte'
  ).split(' '),
);

/** Whether the header offers the user's editor (it also needs a path). */
export const isEditorCapable = (artifact: Artifact): boolean =>
  EDITOR_KINDS.includes(artifact.type) || EDITOR_EXTENSIONS.has(extensionOf(artifact.name));

const LANGUAGES: Record<string, string> = {
  js: 'javascript',
  jsx: 'javascript',
  ts: 'typescript',
  tsx: 'typescript',
  py: 'python',
  rb: 'ruby',
  go: 'go',
  rs: 'rust',
  java: 'java',
  cpp: 'cpp',
  hpp: 'cpp',
  c: 'c',
  h: 'c',
  css: 'css',
  scss: 'scss',
  less: 'less',
  html: 'html',
  htm: 'html',
  json: 'json',
  xml: 'xml',
  yaml: 'yaml',
  yml: 'yaml',
  md: 'markdown',
  sql: 'sql',
  sh: 'bash',
  bash: 'bash',
  zsh: 'bash',
  toml: 'toml',
};

/** The highlighting language of a file name; "plaintext" for anything not in the table. */
export const highlightLanguageOf = (name: string): string => LANGUAGES[extensionOf(name)] ?? 'plaintext';

/** The header badge: the upper-cased extension, or the kind when the name has none. */
export function badgeOf(artifact: Artifact): string {
  const dot = artifact.name.lastIndexOf('.');
  return dot >= 0 && dot < artifact.name.length - 1 ? extensionOf(artifact.name).toUpperCase() : artifact.type;
}
