// Add Folder inside the desktop shell: the web view's chooser cannot pick a folder there, so the folder
// comes from the system's folder chooser and its files from a walk through the shell's file access.
// Paths are relative to the chosen folder's parent ("Papers/2024/x.pdf"), as a browser reports them;
// symbolic links are left out, so the walk never leaves the chosen folder.
import type { DirEntry } from '../../shell/fs';
import { fileMediaTypeOf } from '../../preview/mediaTypes';
import type { ChosenFile } from './addKnowledgeFiles';

/** The media type of a file name by its extension; empty when unknown, as a browser leaves it. */
export const mediaTypeByName = (name: string) => fileMediaTypeOf(name) ?? '';

export interface FolderAccess {
  readDir(path: string): Promise<DirEntry[]>;
  readFile(path: string): Promise<Uint8Array>;
}

const lastSegment = (path: string) => path.replace(/\/+$/, '').split('/').pop() || path;

/** Every file below `folder`, in name order, depth first; a file that cannot be read is logged and left out. */
export async function folderFiles(folder: string, access: FolderAccess): Promise<ChosenFile[]> {
  const chosen: ChosenFile[] = [];
  const walk = async (path: string, relative: string) => {
    for (const entry of await access.readDir(path)) {
      const full = `${path}/${entry.name}`;
      const rel = `${relative}/${entry.name}`;
      if (entry.isDirectory) await walk(full, rel);
      if (!entry.isFile) continue;
      try {
        const bytes = await access.readFile(full);
        const file = new File([bytes as BlobPart], entry.name, { type: mediaTypeByName(entry.name) });
        chosen.push({ file, relativePath: rel });
      } catch (error) {
        console.error(`Failed to upload ${entry.name}:`, error);
      }
    }
  };
  const root = folder.replace(/\/+$/, '') || '/';
  await walk(root === '/' ? '' : root, lastSegment(root));
  return chosen;
}
