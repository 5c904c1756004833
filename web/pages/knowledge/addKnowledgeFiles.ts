// One batch of chosen files added to the knowledge base, strictly one after another: each is stored,
// described and recorded; a file that fails is logged and skipped, and the batch goes on.
import type { NewKnowledgeDoc } from '../../data/types';
import { bytesToBase64 } from '../../shell/base64';
import { classifyContent, extractContent } from '../../components/knowledge/fileKinds';
import type { KnowledgeStorage } from '../../components/knowledge/KnowledgeStorage';

export interface ChosenFile {
  file: File;
  /** The path below the chosen folder, starting with the folder's name ("Papers/2024/x.pdf"); empty for a single file. */
  relativePath: string;
}

export interface BatchDeps {
  storage: Pick<KnowledgeStorage, 'saveFile'>;
  desktop: boolean;
  create(doc: NewKnowledgeDoc): Promise<unknown>;
  /** Called before each file with its 1-based position. */
  onFile(current: number, total: number, filename: string): void;
}

/** Adds the files and answers how many items were created. */
export async function addKnowledgeFiles(chosen: ChosenFile[], deps: BatchDeps): Promise<number> {
  let created = 0;
  for (const [index, { file, relativePath }] of chosen.entries()) {
    deps.onFile(index + 1, chosen.length, file.name);
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const stored = await deps.storage.saveFile(relativePath || file.name, bytes);
      await deps.create({
        filename: file.name,
        file_type: file.type || 'application/octet-stream',
        file_path: stored,
        file_size: file.size,
        content: await extractContent(file),
        content_type: classifyContent(file.type, file.name),
        ...(deps.desktop ? {} : { file_data: bytesToBase64(bytes) }),
      });
      created += 1;
    } catch (error) {
      console.error(`Failed to upload ${file.name}:`, error);
    }
  }
  return created;
}

/** The files of a file input: with their folder-relative paths when the input chose a folder. */
export const chosenFromInput = (files: FileList | File[]): ChosenFile[] =>
  [...files].map((file) => ({ file, relativePath: file.webkitRelativePath ?? '' }));
