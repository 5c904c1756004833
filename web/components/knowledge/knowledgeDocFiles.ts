// Knowledge items handed to the prompt box as files: a link as a text file of its stored text, a
// document as its stored bytes (from the knowledge folders in the shell, from its row in a browser).
import type { KnowledgeDocRecord } from '../../data/types';
import { base64ToBytes } from '../../shell/base64';
import { readFile } from '../../shell/fs';
import { isDesktopShell } from '../../shell/ipc';
import { createKnowledgeStorage, type KnowledgeStorage } from './KnowledgeStorage';

export interface DocFileDeps {
  storage: Pick<KnowledgeStorage, 'resolveFile'>;
  desktop: boolean;
  readFile(path: string): Promise<Uint8Array>;
}

export const shellDocFileDeps = (): DocFileDeps => ({
  storage: createKnowledgeStorage(),
  desktop: isDesktopShell(),
  readFile,
});

/** The file of one item; null for a browser row without bytes. Fails when the stored file cannot be read. */
export async function knowledgeDocToFile(doc: KnowledgeDocRecord, deps: DocFileDeps): Promise<File | null> {
  if (doc.content_type === 'link') {
    return new File([doc.content || doc.file_path], `${doc.filename}.txt`, { type: 'text/plain' });
  }
  let bytes: Uint8Array;
  if (deps.desktop) {
    const path = await deps.storage.resolveFile(doc.file_path);
    if (!path) throw new Error(`Not a stored knowledge file: ${doc.file_path}`);
    bytes = await deps.readFile(path);
  } else {
    if (!doc.file_data) return null;
    bytes = base64ToBytes(doc.file_data);
  }
  return new File([bytes as BlobPart], doc.filename, { type: doc.file_type });
}

/** The files of the chosen items in order; an item that cannot be turned into a file is logged and left out. */
export async function knowledgeDocsToFiles(
  docs: KnowledgeDocRecord[],
  deps: DocFileDeps = shellDocFileDeps(),
): Promise<File[]> {
  const files: File[] = [];
  for (const doc of docs) {
    try {
      const file = await knowledgeDocToFile(doc, deps);
      if (file) files.push(file);
    } catch (error) {
      console.error(`[ChatInput] Failed to convert knowledge doc ${doc.filename}:`, error);
    }
  }
  return files;
}
