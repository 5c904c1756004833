// Documents picked in the desktop prompt box are written to the user's own upload folder
// (`~/.vorendale/tmp/uploads`, never a shared temporary folder) and sent by path.
import { shellFiles, type AttachmentFiles } from '../../agent/attachments';
import { randomBase36, safeFileName } from '../../agent/taskIds';
import { getDataDir } from '../../settings/paths';

export async function uploadFolder(): Promise<string> {
  return `${await getDataDir()}/tmp/uploads`;
}

/** The upload's file name: the time, 6 random characters and the original extension, as one safe component. */
export function uploadName(original: string, now = Date.now()): string {
  const dot = original.lastIndexOf('.');
  const ext = !original ? 'bin' : dot >= 0 ? original.slice(dot + 1) : original;
  return safeFileName(`${now}-${randomBase36(6)}.${ext}`, () => `${now}-${randomBase36(6)}.bin`);
}

/** Writes `file` to the upload folder and gives its path, or null outside the desktop shell or on failure. */
export async function saveUpload(
  file: Blob & { name: string },
  files: AttachmentFiles = shellFiles,
): Promise<string | null> {
  if (!files.available()) return null;
  try {
    const folder = await uploadFolder();
    await files.mkdir(folder);
    const path = `${folder}/${uploadName(file.name)}`;
    await files.writeBytes(path, new Uint8Array(await file.arrayBuffer()));
    console.log('[ChatInput] Saved file to temp:', path);
    return path;
  } catch (error) {
    console.error('[ChatInput] Failed to save file to temp:', error);
    return null;
  }
}
