// The paragraphs of a word-processor document (.docx): style, heading level, text and the first run's
// bold and italic, read from word/document.xml.
import { entryText, readArchive, type ArchiveLimits } from './archive';

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

export interface DocxParagraph {
  style: string;
  text: string;
  /** A heading level (1 to 4 and more), or undefined for body text. */
  headingLevel?: number;
  bold: boolean;
  italic: boolean;
}

export const DOCX_ERRORS = {
  legacy:
    'This is a legacy .doc file (Microsoft Word 97-2003 format). Only modern .docx files can be previewed. Please open this file with Microsoft Word.',
  notZip: 'Invalid DOCX file: not a ZIP archive. Please ensure this is a valid .docx file.',
  missingDocument: 'Invalid DOCX: missing word/document.xml',
} as const;

const startsWith = (bytes: Uint8Array, prefix: number[]) => prefix.every((b, i) => bytes[i] === b);

/** Fails with the legacy or not-a-ZIP text unless the bytes start like a ZIP archive. */
export function checkOfficeZip(bytes: Uint8Array, texts: { legacy: string; notZip: string }): void {
  if (startsWith(bytes, [0xd0, 0xcf, 0x11, 0xe0])) throw new Error(texts.legacy);
  if (!startsWith(bytes, [0x50, 0x4b])) throw new Error(texts.notZip);
}

/** Parses XML text; a document that is not well formed fails with the parser's message. */
export function parseXml(text: string, name: string): Document {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  const error = doc.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(`Invalid XML in ${name}: ${error.textContent?.trim() ?? ''}`);
  return doc;
}

function headingLevelOf(style: string): number | undefined {
  const lower = style.toLowerCase();
  const isTitle = lower.includes('title');
  const isHeading = lower.includes('heading') || isTitle || /^h\d$/.test(lower);
  if (!isHeading) return undefined;
  const digit = /\d/.exec(style);
  if (digit) return Number(digit[0]);
  return isTitle ? 1 : 2;
}

export function readDocxParagraphs(bytes: Uint8Array, limits?: ArchiveLimits): DocxParagraph[] {
  checkOfficeZip(bytes, DOCX_ERRORS);
  const xml = entryText(readArchive(bytes, limits), 'word/document.xml');
  if (xml === undefined) throw new Error(DOCX_ERRORS.missingDocument);
  const doc = parseXml(xml, 'word/document.xml');
  return Array.from(doc.getElementsByTagNameNS(W, 'p')).flatMap((p) => {
    const text = Array.from(p.getElementsByTagNameNS(W, 't'), (t) => t.textContent ?? '').join('');
    if (!text.trim()) return [];
    const style = p.getElementsByTagNameNS(W, 'pStyle')[0]?.getAttributeNS(W, 'val') ?? '';
    const runProperties = p.getElementsByTagNameNS(W, 'rPr')[0];
    return [
      {
        style,
        text,
        headingLevel: headingLevelOf(style),
        bold: Boolean(runProperties?.getElementsByTagNameNS(W, 'b').length),
        italic: Boolean(runProperties?.getElementsByTagNameNS(W, 'i').length),
      },
    ];
  });
}
