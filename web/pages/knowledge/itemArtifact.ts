// The artifact the previews draw for a knowledge item: the resolved stored file in the shell, an object
// address of the row's bytes in a browser.
import type { Artifact } from '../../preview/artifact';
import { objectAddress } from '../../preview/loadSource';
import type { KnowledgeDocRecord } from '../../data/types';
import { base64ToBytes } from '../../shell/base64';
import { previewKindOf } from '../../components/knowledge/fileKinds';
import type { KnowledgeStorage } from '../../components/knowledge/KnowledgeStorage';

export interface ItemArtifact {
  artifact: Artifact;
  /** Releases the object address, when one was made. */
  release(): void;
}

export async function itemArtifact(
  doc: KnowledgeDocRecord,
  deps: { storage: Pick<KnowledgeStorage, 'resolveFile'>; desktop: boolean },
): Promise<ItemArtifact> {
  const base = {
    id: String(doc.id),
    name: doc.filename,
    type: previewKindOf(doc.content_type),
    content: doc.content ?? undefined,
  };
  if (deps.desktop) {
    const path = await deps.storage.resolveFile(doc.file_path);
    return { artifact: { ...base, path: path ?? undefined }, release: () => {} };
  }
  if (doc.file_data) {
    try {
      const { url, release } = objectAddress(base64ToBytes(doc.file_data), doc.file_type);
      return { artifact: { ...base, path: url }, release };
    } catch (error) {
      console.error('[Knowledge] Failed to decode file data:', error);
    }
  }
  return { artifact: { ...base, path: doc.file_path }, release: () => {} };
}
