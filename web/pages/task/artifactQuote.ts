// An artifact offered to the prompt box: the attachment record that refers to its file by path.
import type { Attachment } from '../../agent/events';
import { randomBase36 } from '../../agent/taskIds';
import { extensionOf, type Artifact } from './artifacts';

const MIME_TYPES: Record<string, string> = {
  pdf: 'application/pdf',
  doc: 'application/msword',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  xls: 'application/vnd.ms-excel',
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  ppt: 'application/vnd.ms-powerpoint',
  pptx: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
  md: 'text/markdown',
  markdown: 'text/markdown',
  csv: 'text/csv',
  json: 'application/json',
  txt: 'text/plain',
  html: 'text/html',
  htm: 'text/html',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  svg: 'image/svg+xml',
  webp: 'image/webp',
  bmp: 'image/bmp',
  ico: 'image/x-icon',
};

export const mimeTypeOf = (name: string) => MIME_TYPES[extensionOf(name)] ?? 'application/octet-stream';

/** The attachment record of an artifact with a path; its file is sent by path, so it carries no data. */
export function quoteAttachment(artifact: Artifact & { path: string }, now = Date.now()): Attachment {
  return {
    id: `artifact-ref-${now}-${randomBase36(6)}`,
    type: 'file',
    name: artifact.name,
    data: '',
    path: artifact.path,
    mimeType: mimeTypeOf(artifact.name),
  };
}
