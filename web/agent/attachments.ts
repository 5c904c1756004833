// Copies a turn's attachments into the session folder and describes them for the stored message.
import { exists, mkdir, readFile, writeFile } from '../shell/fs';
import { isDesktopShell } from '../shell/ipc';
import type { Attachment } from './events';
import { extensionOf, randomBase36, safeFileName } from './taskIds';

export type StoredAttachment = Pick<Attachment, 'id' | 'type' | 'name' | 'mimeType'> & { path: string };

/** The file access saving needs; the desktop shell's by default. */
export interface AttachmentFiles {
  available(): boolean;
  mkdir(path: string): Promise<void>;
  exists(path: string): Promise<boolean>;
  readBytes(path: string): Promise<Uint8Array>;
  writeBytes(path: string, bytes: Uint8Array): Promise<void>;
}

export const shellFiles: AttachmentFiles = {
  available: isDesktopShell,
  mkdir: async (path) => {
    await mkdir(path, { recursive: true });
  },
  exists,
  readBytes: readFile,
  writeBytes: async (path, bytes) => {
    await writeFile(path, bytes);
  },
};

function decodeData(data: string): Uint8Array {
  const comma = data.indexOf(',');
  const base64 = data.startsWith('data:') && comma >= 0 ? data.slice(comma + 1) : data;
  return Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
}

/** The name the attachment gets in `folder`: one safe path component, made unique when taken. */
export async function targetName(
  name: string,
  folder: string,
  files: AttachmentFiles,
  now = Date.now(),
): Promise<string> {
  const safe = safeFileName(name, () => {
    const dot = name.lastIndexOf('.');
    return `${now}-${randomBase36(6)}${dot >= 0 ? '.' + name.slice(dot + 1).replace(/[/\\]/g, '_') : ''}`;
  });
  if (!(await files.exists(`${folder}/${safe}`))) return safe;
  const ext = extensionOf(safe);
  return `${safe.slice(0, safe.length - ext.length)}-${now}-${randomBase36(6)}${ext}`;
}

async function saveOne(attachment: Attachment, folder: string, files: AttachmentFiles): Promise<StoredAttachment> {
  const { id, type, name, mimeType } = attachment;
  if (attachment.path && attachment.path.startsWith(folder + '/'))
    return { id, type, name, mimeType, path: attachment.path };
  try {
    const target = `${folder}/${await targetName(name, folder, files)}`;
    let bytes: Uint8Array;
    if (attachment.path) bytes = await files.readBytes(attachment.path);
    else if (attachment.data) bytes = decodeData(attachment.data);
    else throw new Error('Attachment has neither path nor data');
    await files.writeBytes(target, bytes);
    console.log('[Attachments] Saved attachment to:', target);
    return { id, type, name, mimeType, path: target };
  } catch (error) {
    console.error('[Attachments] Failed to save attachment:', error);
    return { id, type, name, mimeType, path: attachment.data };
  }
}

/** The stored records of `attachments`, copied one by one into `<session folder>/attachments`. */
export async function saveAttachments(
  sessionFolder: string,
  attachments: Attachment[],
  files: AttachmentFiles = shellFiles,
): Promise<StoredAttachment[]> {
  if (!files.available()) {
    return attachments.map(({ id, type, name, mimeType, path, data }) => ({
      id,
      type,
      name,
      mimeType,
      path: path || data,
    }));
  }
  const folder = `${sessionFolder}/attachments`;
  await files.mkdir(folder).catch(() => undefined);
  const stored: StoredAttachment[] = [];
  for (const attachment of attachments) stored.push(await saveOne(attachment, folder, files));
  return stored;
}
