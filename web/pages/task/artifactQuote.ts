// An artifact offered to the prompt box: the attachment record that refers to its file by path.
import type { Attachment } from '../../agent/events';
import { randomBase36 } from '../../agent/taskIds';
import { fileMediaTypeOf } from '../../preview/mediaTypes';
import type { Artifact } from './artifacts';

export const mimeTypeOf = (name: string) => fileMediaTypeOf(name) ?? 'application/octet-stream';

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
