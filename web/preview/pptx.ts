// The slides of a presentation (.pptx): each slide's title and text lines from its DrawingML text, and
// its picture from its relationships. Media entries become object addresses owned by the caller.
import { entryText, readArchive, type ArchiveLimits, type ArchiveEntries } from './archive';
import { parseXml } from './docx';
import { PREVIEW_TEXTS } from './texts';

const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';

export interface PptxSlide {
  number: number;
  title: string;
  lines: string[];
  /** The file name (under ppt/media/) of the slide's picture. */
  picture?: string;
}

export const PPTX_ERRORS = {
  missingPresentation: 'Invalid PPTX: missing presentation.xml',
  noSlides: 'No slides found in PPTX file',
} as const;

function slidePicture(entries: ArchiveEntries, number: number): string | undefined {
  const rels = entryText(entries, `ppt/slides/_rels/slide${number}.xml.rels`);
  if (rels === undefined) return undefined;
  let picture: string | undefined;
  for (const rel of Array.from(parseXml(rels, `slide${number}.xml.rels`).getElementsByTagName('Relationship'))) {
    const target = rel.getAttribute('Target') ?? '';
    if ((rel.getAttribute('Type') ?? '').includes('image') && target.includes('media/')) {
      picture = target.slice(target.lastIndexOf('media/') + 'media/'.length);
    }
  }
  return picture;
}

export interface PptxContent {
  slides: PptxSlide[];
  /** Every file under ppt/media/, by file name. */
  media: Map<string, Uint8Array>;
}

export function readPptx(bytes: Uint8Array, limits?: ArchiveLimits): PptxContent {
  const entries = readArchive(bytes, limits);
  const media = new Map<string, Uint8Array>();
  for (const [name, data] of entries) {
    if (name.startsWith('ppt/media/')) media.set(name.slice('ppt/media/'.length), data);
  }
  if (!entries.get('ppt/presentation.xml')?.length) throw new Error(PPTX_ERRORS.missingPresentation);
  const slides: PptxSlide[] = [];
  for (let number = 1; ; number += 1) {
    const xml = entryText(entries, `ppt/slides/slide${number}.xml`);
    if (xml === undefined) break;
    const texts = Array.from(parseXml(xml, `slide${number}.xml`).getElementsByTagNameNS(A, 't'), (t) =>
      (t.textContent ?? '').trim(),
    );
    const title = texts[0] ?? '';
    slides.push({
      number,
      title: title || `${PREVIEW_TEXTS.slidePrefix}${number}`,
      lines: (title ? texts.slice(1) : texts).filter(Boolean),
      picture: slidePicture(entries, number),
    });
  }
  if (slides.length === 0) throw new Error(PPTX_ERRORS.noSlides);
  return { slides, media };
}
