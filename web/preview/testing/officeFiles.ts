// Small office files built in the tests with fflate: documents, presentations and workbooks.
import { strToU8, zipSync, type Zippable } from 'fflate';

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
const A = 'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"';
const P = 'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"';
const REL = 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"';

export const zip = (files: Record<string, string | Uint8Array>): Uint8Array =>
  zipSync(
    Object.fromEntries(
      Object.entries(files).map(([name, data]) => [name, typeof data === 'string' ? strToU8(data) : data]),
    ) as Zippable,
    { level: 6 },
  );

/** A paragraph: its style, and runs of text (the first run's properties carry bold/italic). */
export interface DocxParagraphSpec {
  style?: string;
  runs: string[];
  bold?: boolean;
  italic?: boolean;
}

export function docxXml(paragraphs: DocxParagraphSpec[]): string {
  const body = paragraphs
    .map(({ style, runs, bold, italic }) => {
      const pPr = style ? `<w:pPr><w:pStyle w:val="${style}"/></w:pPr>` : '';
      const rPr = bold || italic ? `<w:rPr>${bold ? '<w:b/>' : ''}${italic ? '<w:i/>' : ''}</w:rPr>` : '';
      return `<w:p>${pPr}${runs.map((t, i) => `<w:r>${i === 0 ? rPr : ''}<w:t>${t}</w:t></w:r>`).join('')}</w:p>`;
    })
    .join('');
  return `<?xml version="1.0"?><w:document ${W}><w:body>${body}</w:body></w:document>`;
}

export const docx = (paragraphs: DocxParagraphSpec[]) => zip({ 'word/document.xml': docxXml(paragraphs) });

export interface SlideSpec {
  texts: string[];
  /** A media file name the slide's relationships point to. */
  picture?: string;
}

/** A presentation; `null` leaves that slide number out. */
export function pptx(slides: (SlideSpec | null)[], media: Record<string, Uint8Array> = {}): Uint8Array {
  const files: Record<string, string | Uint8Array> = {
    'ppt/presentation.xml': `<?xml version="1.0"?><p:presentation ${P}/>`,
  };
  slides.forEach((slide, i) => {
    if (!slide) return;
    const texts = slide.texts.map((t) => `<a:p><a:r><a:t>${t}</a:t></a:r></a:p>`).join('');
    files[`ppt/slides/slide${i + 1}.xml`] =
      `<?xml version="1.0"?><p:sld ${P} ${A}><p:txBody>${texts}</p:txBody></p:sld>`;
    if (slide.picture) {
      files[`ppt/slides/_rels/slide${i + 1}.xml.rels`] =
        `<?xml version="1.0"?><Relationships ${REL}><Relationship Id="rId2" ` +
        `Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../media/${slide.picture}"/></Relationships>`;
    }
  });
  for (const [name, data] of Object.entries(media)) files[`ppt/media/${name}`] = data;
  return zip(files);
}

const cell = (ref: string, value: string | number) =>
  typeof value === 'number'
    ? `<c r="${ref}"><v>${value}</v></c>`
    : `<c r="${ref}" t="inlineStr"><is><t>${value}</t></is></c>`;

/** A workbook with one sheet per entry, its rows of cells. */
export function xlsx(sheets: Record<string, (string | number)[][]>): Uint8Array {
  const names = Object.keys(sheets);
  const files: Record<string, string> = {
    '[Content_Types].xml':
      '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      names
        .map(
          (_, i) =>
            `<Override PartName="/xl/worksheets/sheet${i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`,
        )
        .join('') +
      '</Types>',
    '_rels/.rels': `<?xml version="1.0"?><Relationships ${REL}><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>`,
    'xl/workbook.xml':
      '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>' +
      names.map((name, i) => `<sheet name="${name}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('') +
      '</sheets></workbook>',
    'xl/_rels/workbook.xml.rels':
      `<?xml version="1.0"?><Relationships ${REL}>` +
      names
        .map(
          (_, i) =>
            `<Relationship Id="rId${i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet${i + 1}.xml"/>`,
        )
        .join('') +
      '</Relationships>',
  };
  names.forEach((name, i) => {
    const rows = sheets[name]
      .map(
        (row, r) =>
          `<row r="${r + 1}">${row.map((v, c) => cell(`${String.fromCharCode(65 + c)}${r + 1}`, v)).join('')}</row>`,
      )
      .join('');
    files[`xl/worksheets/sheet${i + 1}.xml`] =
      `<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>${rows}</sheetData></worksheet>`;
  });
  return zip(files);
}

/** Positions of a ZIP record signature ("PK" and two more bytes) in the archive. */
function signatures(bytes: Uint8Array, third: number, fourth: number): number[] {
  const found: number[] = [];
  for (let i = 0; i + 3 < bytes.length; i += 1) {
    if (bytes[i] === 0x50 && bytes[i + 1] === 0x4b && bytes[i + 2] === third && bytes[i + 3] === fourth) found.push(i);
  }
  return found;
}

/** The archive with the sizes of every local header zeroed, as streaming writers leave them. */
export function withoutLocalSizes(bytes: Uint8Array): Uint8Array {
  const out = bytes.slice();
  for (const at of signatures(out, 3, 4)) out.fill(0, at + 18, at + 26);
  return out;
}

/** The archive with every declared uncompressed size (local and central) set to `size`. */
export function withDeclaredSize(bytes: Uint8Array, size: number): Uint8Array {
  const out = bytes.slice();
  const view = new DataView(out.buffer);
  for (const at of signatures(out, 3, 4)) view.setUint32(at + 22, size, true);
  for (const at of signatures(out, 1, 2)) view.setUint32(at + 24, size, true);
  return out;
}
