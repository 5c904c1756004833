// What a knowledge item is: the content and content type worked out for a new file, the icon of a row,
// and the preview kind of an item. The content and the content type test their rules in different
// orders, so a ".pdf" reported as plain text keeps its text and still counts as a PDF.
import type { IconName } from '../Icon';

export type ContentType = 'image' | 'pdf' | 'word' | 'excel' | 'ppt' | 'text' | 'other' | 'link';

interface Described {
  /** The media type as reported, lower-cased. */
  t: string;
  /** The file name, lower-cased. */
  n: string;
}

const endsWithAny = (n: string, endings: string[]) => endings.some((e) => n.endsWith(e));
const describe = (mediaType: string, name: string): Described => ({
  t: mediaType.toLowerCase(),
  n: name.toLowerCase(),
});

const isText = ({ t, n }: Described) => t.startsWith('text/') || endsWithAny(n, ['.md', '.txt']);
const isPdf = ({ t, n }: Described) => t === 'application/pdf' || n.endsWith('.pdf');
const isWord = ({ t, n }: Described) => t.includes('word') || endsWithAny(n, ['.docx', '.doc']);
const isSheet = ({ t, n }: Described) => t.includes('sheet') || endsWithAny(n, ['.xlsx', '.xls']);
const isSlides = ({ t, n }: Described) => t.includes('presentation') || endsWithAny(n, ['.pptx', '.ppt']);
const isImage = ({ t }: Described) => t.startsWith('image/');

export const CONTENT_PLACEHOLDERS = {
  pdf: '[PDF 文件 - 文本提取功能开发中]',
  word: '[Word 文档 - 文本提取功能开发中]',
  excel: '[Excel 表格 - 文本提取功能开发中]',
  ppt: '[PPT 演示文稿 - 文本提取功能开发中]',
  image: '[图片文件 - OCR 功能开发中]',
  unsupported: '[不支持的文件类型]',
} as const;

// null: the file's own text is the content.
const CONTENT_RULES: [(d: Described) => boolean, string | null][] = [
  [isText, null],
  [isPdf, CONTENT_PLACEHOLDERS.pdf],
  [isWord, CONTENT_PLACEHOLDERS.word],
  [isSheet, CONTENT_PLACEHOLDERS.excel],
  [isSlides, CONTENT_PLACEHOLDERS.ppt],
  [isImage, CONTENT_PLACEHOLDERS.image],
];

/** The placeholder stored as a new file's content, or null when its own text is the content. */
export function contentPlaceholderFor(mediaType: string, name: string): string | null {
  const d = describe(mediaType, name);
  const rule = CONTENT_RULES.find(([matches]) => matches(d));
  return rule ? rule[1] : CONTENT_PLACEHOLDERS.unsupported;
}

/** The content of a new file: its text read as UTF-8, or the placeholder of its kind. */
export async function extractContent(file: Blob & { name: string }): Promise<string> {
  return contentPlaceholderFor(file.type, file.name) ?? new TextDecoder().decode(await file.arrayBuffer());
}

const CONTENT_TYPE_RULES: [(d: Described) => boolean, ContentType][] = [
  [isImage, 'image'],
  [isPdf, 'pdf'],
  [isWord, 'word'],
  [isSheet, 'excel'],
  [isSlides, 'ppt'],
  [isText, 'text'],
];

export function classifyContent(mediaType: string, name: string): ContentType {
  const d = describe(mediaType, name);
  return CONTENT_TYPE_RULES.find(([matches]) => matches(d))?.[1] ?? 'other';
}

export interface KindIcon {
  name: IconName;
  /** A colour class of the knowledge styles. */
  tone: 'cyan' | 'blue' | 'red' | 'green' | 'orange' | 'purple' | 'plain';
}

const ICON_RULES: [(d: Described) => boolean, KindIcon][] = [
  [
    ({ t, n }) => t.startsWith('image/') || endsWithAny(n, ['.jpg', '.jpeg', '.png', '.gif', '.webp', '.svg']),
    { name: 'image', tone: 'blue' },
  ],
  [({ t, n }) => t.includes('pdf') || n.endsWith('.pdf'), { name: 'document', tone: 'red' }],
  [({ t, n }) => t.includes('sheet') || endsWithAny(n, ['.xlsx', '.xls', '.csv']), { name: 'sheet', tone: 'green' }],
  [({ t, n }) => t.includes('word') || endsWithAny(n, ['.doc', '.docx']), { name: 'document', tone: 'blue' }],
  [({ t, n }) => t.includes('presentation') || endsWithAny(n, ['.ppt', '.pptx']), { name: 'slides', tone: 'orange' }],
  [({ n }) => endsWithAny(n, ['.md', '.txt', '.json', '.xml', '.yaml', '.yml']), { name: 'code', tone: 'purple' }],
];

/** The icon of an item on the page and in the prompt box's selector. */
export function iconOf(item: { filename: string; file_type: string; content_type: string }): KindIcon {
  if (item.content_type === 'link') return { name: 'link', tone: 'cyan' };
  const d = describe(item.file_type, item.filename);
  return ICON_RULES.find(([matches]) => matches(d))?.[1] ?? { name: 'file', tone: 'plain' };
}

const PREVIEW_KINDS: Partial<Record<string, string>> = {
  image: 'image',
  pdf: 'pdf',
  word: 'document',
  excel: 'spreadsheet',
  ppt: 'presentation',
};

/** The artifact kind an item previews as. */
export const previewKindOf = (contentType: string) => PREVIEW_KINDS[contentType] ?? 'text';

/** Whether the item previews through the artifact previews (else as a link card or its text). */
export const hasFilePreview = (contentType: string) => contentType in PREVIEW_KINDS;

const UNITS = ['B', 'KB', 'MB', 'GB'];

/** "0 B", "1023 B", "1.5 KB", "1 MB": binary steps, at most two decimals, GB the largest unit. */
export function sizeText(bytes: number): string {
  if (!(bytes > 0)) return '0 B';
  const step = Math.min(Math.floor(Math.log(bytes) / Math.log(1024)), UNITS.length - 1);
  return `${parseFloat((bytes / 1024 ** step).toFixed(2))} ${UNITS[Math.max(step, 0)]}`;
}
