// Files picked in a folder tree of the right pane: their kind, and their text read through the local
// API server unless it is too large for the page. Only the latest pick is handed over.
import { COMMON_KINDS, extensionOf, kindFromTable, type Artifact } from './artifacts';
import { fileSize, readFileText } from '../../service/files';

/** Text files above this size are not read into the page. */
export const MAX_TEXT_BYTES = 10 * 1024 * 1024;

const WORKING_FILE_KINDS: Record<string, string[]> = {
  ...COMMON_KINDS,
  image: [...COMMON_KINDS.image, 'ico'],
  audio: ['mp3', 'wav', 'ogg', 'm4a', 'aac', 'flac', 'wma', 'aud', 'aiff', 'mid', 'midi'],
  video: ['mp4', 'webm', 'mov', 'avi', 'mkv', 'm4v', 'wmv', 'flv', '3gp'],
  font: ['ttf', 'otf', 'woff', 'woff2', 'eot'],
};

/** Kinds the preview shows from the file itself, without its text. */
const SHOWN_FROM_FILE = ['audio', 'video', 'font', 'image', 'pdf', 'spreadsheet', 'presentation', 'document'];

/** The kind of a file picked in the working folders: unknown extensions are code, a name ending in "." is text. */
export function workingFileKind(name: string): string {
  const ext = extensionOf(name);
  return ext === '' ? 'text' : kindFromTable(ext, WORKING_FILE_KINDS, 'code');
}

/** The artifact of a picked file: its size, and its text unless it is above the limit. */
export async function loadWorkingFile(path: string, name: string, signal?: AbortSignal): Promise<Artifact> {
  const type = workingFileKind(name);
  if (SHOWN_FROM_FILE.includes(type)) return { id: path, name, type, path };
  const size = await fileSize(path, signal);
  if (size !== undefined && size > MAX_TEXT_BYTES)
    return { id: path, name, type, path, fileSize: size, fileTooLarge: true };
  if (signal?.aborted) return { id: path, name, type, path, fileSize: size };
  return { id: path, name, type, path, content: await readFileText(path, signal), fileSize: size };
}

export interface WorkingFileLoader {
  /** The picked file's artifact, or null when a later pick (or `abort`) replaced this one. */
  load(path: string, name: string): Promise<Artifact | null>;
  abort(): void;
}

/** One load in flight: each pick aborts the one before it. */
export function workingFileLoader(): WorkingFileLoader {
  let current: AbortController | null = null;
  return {
    async load(path, name) {
      current?.abort();
      const controller = new AbortController();
      current = controller;
      const artifact = await loadWorkingFile(path, name, controller.signal);
      if (current === controller) current = null;
      return controller.signal.aborted ? null : artifact;
    },
    abort() {
      current?.abort();
      current = null;
    },
  };
}
