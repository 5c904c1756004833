// The record of one previewable item of a task: a file the agent wrote or mentioned, a produced-file row,
// a file of the working folders, an uploaded attachment or the output of a web search. The task view
// builds these; the preview draws them.

export interface Artifact {
  /** Unique within the task's list: a path, "websearch-" and the query, or a file-row key. */
  id: string;
  name: string;
  /**
   * The kind: html, jsx, css, json, code, text, markdown, csv, pdf, document, spreadsheet, presentation,
   * image, audio, video, font or websearch (kept as text: stored rows may carry others, which draw as
   * "not available").
   */
  type: string;
  /** The file's text, a "data:" or "http" address for media, or the raw search output. */
  content?: string;
  /** Absolute path of a local file, or a remote address. */
  path?: string;
  /** A CSV table already split into rows of cells. */
  data?: string[][];
  /** A presentation without a file: one string per slide (HTML, an image address or plain text). */
  slides?: string[];
  /** Size in bytes, when known. */
  fileSize?: number;
  /** The text of a large file was not read. */
  fileTooLarge?: boolean;
}

/** The lower-cased text after the last "." of a name: the whole name when it holds no dot. */
export const extensionOf = (name: string) => name.slice(name.lastIndexOf('.') + 1).toLowerCase();

/** A name without its last extension. */
export function nameWithoutExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}
