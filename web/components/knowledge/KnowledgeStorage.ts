// The knowledge folder (~/.vorendale/knowledge) and the folder earlier versions used (the per-app data
// folder's knowledge): files are written only to the first, looked up and deleted in both. Only a stored
// name that is one plain path component is ever joined to a folder; anything else touches no file. In a
// plain browser the bytes live in the item's row and nothing here touches a file.
import { base64ToBytes } from '../../shell/base64';
import * as shellFs from '../../shell/fs';
import { isDesktopShell } from '../../shell/ipc';
import { appDataDir } from '../../shell/path';
import { getDataDir, getPathSeparator } from '../../settings/paths';
import { isStoredFileName, storedFileName } from './fileNames';

/** The file access the storage needs; the shell's by default, a fake in tests. */
export interface KnowledgeFileAccess {
  exists(path: string): Promise<boolean>;
  mkdir(path: string, options: { recursive: boolean }): Promise<unknown>;
  writeFile(path: string, bytes: Uint8Array): Promise<unknown>;
  remove(path: string): Promise<unknown>;
}

export interface KnowledgeStorageDeps {
  files: KnowledgeFileAccess;
  /** Whether the desktop shell is present (false: rows hold the bytes, no file is touched). */
  desktop: boolean;
  /** The knowledge folder. */
  knowledgeDir(): Promise<string>;
  /** The folder of earlier versions, read and cleaned but never written. */
  legacyDir(): Promise<string>;
  now(): number;
}

export interface KnowledgeStorage {
  initialize(): Promise<void>;
  /** Writes the bytes (or Base64 text) under a new stored name and answers that name. */
  saveFile(name: string, data: Uint8Array | string): Promise<string>;
  /** The full path of a stored name; null for a name that cannot be a stored file. Browser: the name. */
  resolveFile(storedName: string): Promise<string | null>;
  /** Removes a stored file from both folders; never fails. */
  deleteFile(storedName: string): Promise<void>;
}

const withoutTrailingSeparator = (path: string) => path.replace(/[/\\]+$/, '');

async function folderPath(base: () => Promise<string>): Promise<string> {
  return withoutTrailingSeparator(await base()) + (await getPathSeparator()) + 'knowledge';
}

export const shellKnowledgeDeps = (): KnowledgeStorageDeps => ({
  files: {
    exists: shellFs.exists,
    mkdir: shellFs.mkdir,
    writeFile: (path, bytes) => shellFs.writeFile(path, bytes),
    remove: shellFs.remove,
  },
  desktop: isDesktopShell(),
  knowledgeDir: () => folderPath(getDataDir),
  legacyDir: () => folderPath(appDataDir),
  now: Date.now,
});

export function createKnowledgeStorage(deps: KnowledgeStorageDeps = shellKnowledgeDeps()): KnowledgeStorage {
  const { files, desktop } = deps;
  const inFolder = async (dir: () => Promise<string>, name: string) =>
    (await dir()) + (await getPathSeparator()) + name;

  return {
    async initialize() {
      if (!desktop) return;
      try {
        const dir = await deps.knowledgeDir();
        if (!(await files.exists(dir))) await files.mkdir(dir, { recursive: true });
      } catch (error) {
        console.error('[KnowledgeStorage] Failed to initialize storage:', error);
        throw error;
      }
    },

    async saveFile(name, data) {
      const stored = storedFileName(name, deps.now());
      if (!desktop) {
        console.log('[KnowledgeStorage] Browser mode - content stored in database');
        return stored;
      }
      try {
        const bytes = typeof data === 'string' ? base64ToBytes(data) : data;
        const dir = await deps.knowledgeDir();
        if (!(await files.exists(dir))) await files.mkdir(dir, { recursive: true });
        const path = await inFolder(deps.knowledgeDir, stored);
        await files.writeFile(path, bytes);
        console.log(`[KnowledgeStorage] Saved file: ${path}`);
        return stored;
      } catch (error) {
        console.error('[KnowledgeStorage] Failed to save file:', error);
        throw error;
      }
    },

    async resolveFile(storedName) {
      if (!desktop) return storedName;
      if (!isStoredFileName(storedName)) {
        console.warn('[KnowledgeStorage] Not a stored file name:', storedName);
        return null;
      }
      const current = await inFolder(deps.knowledgeDir, storedName);
      try {
        if (await files.exists(current)) return current;
        const legacy = await inFolder(deps.legacyDir, storedName);
        if (await files.exists(legacy)) return legacy;
      } catch (error) {
        console.error('[KnowledgeStorage] Failed to get knowledge file path:', error);
      }
      return current;
    },

    async deleteFile(storedName) {
      if (!desktop) return;
      if (!isStoredFileName(storedName)) {
        console.warn('[KnowledgeStorage] Not a stored file name:', storedName);
        return;
      }
      try {
        const current = await inFolder(deps.knowledgeDir, storedName);
        if (await files.exists(current)) await files.remove(current);
        const legacy = await inFolder(deps.legacyDir, storedName);
        if (legacy !== current && (await files.exists(legacy))) await files.remove(legacy);
        console.log(`[KnowledgeStorage] Deleted file: ${storedName}`);
      } catch (error) {
        console.error('[KnowledgeStorage] Failed to delete file:', error);
      }
    },
  };
}
