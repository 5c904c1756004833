// A workbook's sheets as rows of cell texts. The reader runs in a worker (sheetWorker.ts); this module
// is what it runs, and what the tests call directly.
import { read, utils, version } from '@e965/xlsx';
import { readArchive, repackArchive } from './archive';
import { messageOf } from './messageOf';

export interface Sheet {
  name: string;
  rows: string[][];
}

/** The spreadsheet reader's version. */
export const readerVersion = version;

function sheetsOf(bytes: Uint8Array): Sheet[] {
  const book = read(bytes, { type: 'array' });
  return book.SheetNames.map((name) => ({
    name,
    rows: utils
      .sheet_to_json<unknown[]>(book.Sheets[name], { header: 1, defval: '', raw: false, blankrows: true })
      .map((row) => row.map((cell) => (cell === null || cell === undefined ? '' : String(cell)))),
  }));
}

/**
 * Reads the workbook; when the reader rejects it, once more from its entries re-packed into a fresh
 * archive. When that fails too, the first error is the one reported.
 */
export function readWorkbook(bytes: Uint8Array): Sheet[] {
  try {
    return sheetsOf(bytes);
  } catch (first) {
    try {
      return sheetsOf(repackArchive(readArchive(bytes)));
    } catch {
      throw new Error(messageOf(first));
    }
  }
}
