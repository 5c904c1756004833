// Folders shown as trees: a folder opens and closes, a file is loaded (one at a time) and handed over.
import { useCallback, useEffect, useMemo, useState, type ReactElement } from 'react';
import type { Artifact } from './artifacts';
import type { FolderEntry } from '../../service/files';
import { workingFileLoader } from './workingFiles';

const INDENT_PX = 12;

interface FileTreeProps {
  roots: FolderEntry[];
  /** Hands a loaded file over. */
  onOpen: (artifact: Artifact) => void;
}

export function FileTree({ roots, onOpen }: FileTreeProps) {
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [loadingPath, setLoadingPath] = useState<string | null>(null);
  const loader = useMemo(workingFileLoader, []);
  useEffect(() => () => loader.abort(), [loader]);

  const toggle = (path: string) =>
    setExpanded((open) => {
      const next = new Set(open);
      if (!next.delete(path)) next.add(path);
      return next;
    });

  const openFile = useCallback(
    async (entry: FolderEntry) => {
      setLoadingPath(entry.path);
      const artifact = await loader.load(entry.path, entry.name);
      if (!artifact) return; // a later pick owns the spinner
      setLoadingPath(null);
      onOpen(artifact);
    },
    [loader, onOpen],
  );

  const rows = (entries: FolderEntry[], depth: number): ReactElement[] =>
    entries.flatMap((entry) => {
      const open = expanded.has(entry.path);
      const row = (
        <li key={entry.path} className="tree-row" style={{ paddingLeft: depth * INDENT_PX }}>
          {entry.isDirectory ? (
            <button type="button" className="link-button" aria-expanded={open} onClick={() => toggle(entry.path)}>
              {open ? '▾' : '▸'} {entry.name}
            </button>
          ) : (
            <button
              type="button"
              className="link-button"
              aria-busy={loadingPath === entry.path}
              onClick={() => void openFile(entry)}
            >
              {entry.name}
              {loadingPath === entry.path && <span className="spinner small" aria-hidden="true" />}
            </button>
          )}
        </li>
      );
      return open && entry.children ? [row, ...rows(entry.children, depth + 1)] : [row];
    });

  return <ul className="file-tree">{rows(roots, 0)}</ul>;
}
