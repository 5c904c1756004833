// The knowledge page's state: the items, the search, the running batch and its progress text, the
// selected item and its preview artifact.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { createKnowledgeDoc, deleteKnowledgeDoc, listKnowledgeDocs } from '../../data/services';
import type { KnowledgeDocRecord } from '../../data/types';
import { useLanguage } from '../../i18n/useLanguage';
import * as dialog from '../../shell/dialog';
import { readDir, readFile } from '../../shell/fs';
import { isDesktopShell } from '../../shell/ipc';
import { createKnowledgeStorage } from '../../components/knowledge/KnowledgeStorage';
import { addKnowledgeFiles, type ChosenFile } from './addKnowledgeFiles';
import { folderFiles } from './folderFiles';
import { itemArtifact, type ItemArtifact } from './itemArtifact';

const SUCCESS_SHOWN_MS = 2000;
const FAILURE_SHOWN_MS = 3000;

/** Items whose name holds the search text, ignoring case; the text is taken as typed. */
export const filterByName = (docs: KnowledgeDocRecord[], query: string) => {
  const needle = query.toLowerCase();
  return docs.filter((d) => d.filename.toLowerCase().includes(needle));
};

export function useKnowledgePage() {
  const { tt } = useLanguage();
  const storage = useMemo(() => createKnowledgeStorage(), []);
  const desktop = isDesktopShell();
  const [docs, setDocs] = useState<KnowledgeDocRecord[]>([]);
  const [query, setQuery] = useState('');
  const [adding, setAdding] = useState(false);
  const [progress, setProgress] = useState('');
  const [selected, setSelected] = useState<KnowledgeDocRecord | null>(null);
  const [preview, setPreview] = useState<ItemArtifact | null>(null);
  const clearTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  const reload = useCallback(async () => setDocs(await listKnowledgeDocs()), []);

  useEffect(() => {
    void (async () => {
      try {
        await storage.initialize();
      } catch (error) {
        console.error('Failed to initialize knowledge storage:', error);
      }
      try {
        await reload();
      } catch (error) {
        console.error('Failed to load documents:', error);
      }
    })();
    return () => clearTimeout(clearTimer.current);
  }, [storage, reload]);

  useEffect(() => {
    if (!selected) {
      setPreview(null);
      return;
    }
    let current: ItemArtifact | null = null;
    let live = true;
    void itemArtifact(selected, { storage, desktop }).then((made) => {
      if (live) setPreview((current = made));
      else made.release();
    });
    return () => {
      live = false;
      current?.release();
    };
  }, [selected, storage, desktop]);

  const showFor = (text: string, ms: number) => {
    setProgress(text);
    clearTimeout(clearTimer.current);
    clearTimer.current = setTimeout(() => setProgress(''), ms);
  };

  /** One batch: `load` gives the files (reading a folder may take a while, under "Preparing..."). */
  const runBatch = async (load: () => Promise<ChosenFile[]>) => {
    clearTimeout(clearTimer.current);
    setAdding(true);
    setProgress(tt('knowledge.uploadProgress.preparing'));
    let chosen: ChosenFile[] = [];
    try {
      chosen = await load();
    } catch (error) {
      console.error('Upload failed:', error);
    }
    const created = await addKnowledgeFiles(chosen, {
      storage,
      desktop,
      create: createKnowledgeDoc,
      onFile: (current, total, filename) =>
        setProgress(tt('knowledge.uploadProgress.uploading', { current, total, filename })),
    });
    try {
      await reload();
      showFor(tt('knowledge.uploadProgress.success', { count: created }), SUCCESS_SHOWN_MS);
    } catch (error) {
      console.error('Upload failed:', error);
      showFor(tt('knowledge.uploadProgress.failed'), FAILURE_SHOWN_MS);
    }
    setAdding(false);
  };

  const addFiles = async (chosen: ChosenFile[]) => {
    if (chosen.length > 0) await runBatch(async () => chosen);
  };

  /** Add Folder inside the shell: the system's folder chooser, then every file below the folder. */
  const addFolderFromShell = async () => {
    let folder: string | null = null;
    try {
      folder = await dialog.open({ directory: true });
    } catch (error) {
      console.error('Failed to choose a folder:', error);
    }
    if (folder) {
      const chosenFolder = folder;
      await runBatch(() => folderFiles(chosenFolder, { readDir, readFile }));
    }
  };

  const remove = async (doc: KnowledgeDocRecord) => {
    try {
      await deleteKnowledgeDoc(doc.id);
    } catch (error) {
      console.error('Failed to delete document:', error);
      return;
    }
    // A link's path is its address: it names no stored file.
    if (doc.content_type !== 'link' && doc.file_path) await storage.deleteFile(doc.file_path);
    setDocs((list) => list.filter((d) => d.id !== doc.id));
    setSelected((current) => (current?.id === doc.id ? null : current));
  };

  return {
    docs: filterByName(docs, query),
    hasDocs: docs.length > 0,
    query,
    setQuery,
    adding,
    progress,
    selected,
    select: setSelected,
    artifact: preview?.artifact ?? null,
    addFiles,
    addFolderFromShell,
    desktop,
    remove,
    reload,
  };
}
