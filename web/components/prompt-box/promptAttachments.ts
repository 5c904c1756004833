// Files added to the prompt box, turned into the attachment records a turn sends.
import { readBlobAsDataUrl } from '../../agent/attachmentData';
import type { Attachment } from '../../agent/events';
import { newAttachmentId } from '../../agent/taskIds';
import { lowerExtension } from '../../shell/path';
import { saveUpload } from './tempUploads';

const IMAGE_EXTENSIONS = ['jpg', 'jpeg', 'png', 'gif', 'webp', 'bmp', 'svg', 'ico'];

export function isImageFile(file: Pick<File, 'name' | 'type'>, pasted = false): boolean {
  return pasted || file.type.startsWith('image/') || IMAGE_EXTENSIONS.includes(lowerExtension(file.name));
}

/**
 * The attachment record of a picked or pasted file. Documents go to the upload folder in the desktop
 * shell and are sent by path; images, and anything that cannot be saved there, are read inline. A
 * file that cannot be read keeps no data.
 */
export async function attachmentOf(file: File, pasted = false): Promise<Attachment> {
  const image = isImageFile(file, pasted);
  const path = image ? null : await saveUpload(file);
  if (path) return { id: newAttachmentId(), type: 'file', name: file.name, data: '', path, mimeType: file.type };
  let data = '';
  try {
    data = await readBlobAsDataUrl(file);
  } catch (error) {
    console.error('[ChatInput] Failed to read file:', error);
  }
  return {
    id: newAttachmentId(),
    type: image ? 'image' : 'file',
    name: file.name,
    data,
    mimeType: file.type || (image ? 'image/png' : ''),
  };
}

/** The attachments a send carries: those without content are dropped with a warning; none gives undefined. */
export function sendableAttachments(list: Attachment[]): Attachment[] | undefined {
  const kept = list.filter((a) => {
    const ok = a.type === 'image' ? Boolean(a.data) : Boolean(a.path || a.data);
    if (!ok) console.warn('[ChatInput] Dropping attachment without content:', a.name);
    return ok;
  });
  return kept.length > 0 ? kept : undefined;
}
