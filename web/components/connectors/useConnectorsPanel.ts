// The connectors panel's list: loaded from the server's listing when the panel appears and after each
// connector change, changed in place by add, edit, import and delete, each change then written through
// the one write queue. A failed write is shown and the list is read again, so the panel never shows
// servers that storage lacks.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { fetchAllMcpConfigs } from '../../service/mcp';
import { createConfigWriter } from './configWriter';
import { entriesFromConfigs, type ServerEntry } from './serverEntries';

export interface ConnectorsPanelState {
  entries: ServerEntry[];
  loading: boolean;
  loadFailed: boolean;
  writeFailed: boolean;
  appConfigPath?: string;
  /** Reads the list again from the server. */
  reload: () => Promise<void>;
  /** Shows a changed list at once and writes the application's servers of it. */
  change: (next: ServerEntry[]) => Promise<void>;
}

export function useConnectorsPanel(): ConnectorsPanelState {
  const [entries, setEntries] = useState<ServerEntry[]>([]);
  const entriesRef = useRef<ServerEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadFailed, setLoadFailed] = useState(false);
  const [writeFailed, setWriteFailed] = useState(false);
  const [appConfigPath, setAppConfigPath] = useState<string>();
  const loadCount = useRef(0);

  const showEntries = useCallback((next: ServerEntry[]) => {
    entriesRef.current = next;
    setEntries(next);
  }, []);

  const reload = useCallback(async () => {
    const mine = ++loadCount.current;
    setLoading(true);
    setLoadFailed(false);
    try {
      const listed = entriesFromConfigs(await fetchAllMcpConfigs('Failed to load config'));
      if (mine !== loadCount.current) return;
      showEntries(listed.entries);
      setAppConfigPath(listed.appConfigPath);
    } catch (error) {
      console.error('[MCP] Failed to load MCP config:', error);
      if (mine !== loadCount.current) return;
      showEntries([]);
      setLoadFailed(true);
    } finally {
      if (mine === loadCount.current) setLoading(false);
    }
  }, [showEntries]);

  const writer = useMemo(
    () =>
      createConfigWriter(
        () => entriesRef.current,
        () => {
          setWriteFailed(true);
          void reload();
        },
      ),
    [reload],
  );

  const change = useCallback(
    (next: ServerEntry[]) => {
      setWriteFailed(false);
      showEntries(next);
      return writer.write();
    },
    [showEntries, writer],
  );

  useEffect(() => {
    void reload();
  }, [reload]);

  return { entries, loading, loadFailed, writeFailed, appConfigPath, reload, change };
}
