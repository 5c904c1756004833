// The server editor's state and the entry it saves.
import type { ServerEntry } from './serverEntries';

export type Transport = 'stdio' | 'http' | 'sse';

export interface KeyValueRow {
  rowId: number;
  key: string;
  value: string;
}

export interface EditorState {
  mode: 'add' | 'edit';
  serverName: string;
  transportType: Transport;
  command: string;
  args: string[];
  env: KeyValueRow[];
  headers: KeyValueRow[];
  url: string;
  /** The entry being edited. */
  editingId?: string;
  /** Servers the panel does not store (the user's coding-agent configuration) are shown, not saved. */
  readOnly: boolean;
}

let nextRowId = 1;
export const newRow = (key = '', value = ''): KeyValueRow => ({ rowId: nextRowId++, key, value });

export const emptyEditor = (): EditorState => ({
  mode: 'add',
  serverName: '',
  transportType: 'stdio',
  command: '',
  args: [],
  env: [],
  headers: [],
  url: '',
  readOnly: false,
});

const rowsOf = (values: Record<string, string> | undefined) =>
  Object.entries(values ?? {}).map(([key, value]) => newRow(key, value));

const transportOf = (type: string): Transport => (type === 'http' || type === 'sse' ? type : 'stdio');

export function editorForEntry(entry: ServerEntry): EditorState {
  return {
    mode: 'edit',
    serverName: entry.name,
    transportType: transportOf(entry.type),
    command: entry.command ?? '',
    args: [...(entry.args ?? [])],
    env: rowsOf(entry.env),
    headers: rowsOf(entry.headers),
    url: entry.url ?? '',
    editingId: entry.id,
    readOnly: entry.source === 'claude',
  };
}

/** The rows whose key is not blank, keys as typed; undefined when none is left. */
function objectOfRows(rows: KeyValueRow[]): Record<string, string> | undefined {
  const kept = rows.filter((r) => r.key.trim() !== '');
  return kept.length > 0 ? Object.fromEntries(kept.map((r) => [r.key, r.value])) : undefined;
}

/** The server fields an editor saves: name, type and the fields of its transport. */
export function serverFields(state: EditorState): Omit<ServerEntry, 'id' | 'source'> {
  const base = { name: state.serverName, type: state.transportType };
  if (state.transportType === 'stdio') {
    const env = objectOfRows(state.env);
    return { ...base, command: state.command, args: [...state.args], ...(env ? { env } : {}) };
  }
  const headers = objectOfRows(state.headers);
  return { ...base, url: state.url, ...(headers ? { headers } : {}) };
}

export type EditorSaveResult = { list: ServerEntry[] } | { duplicate: true };

/** The list after saving the editor: the edited entry takes the fields, or a new application entry is appended. */
export function applyEditor(list: ServerEntry[], state: EditorState): EditorSaveResult {
  const fields = serverFields(state);
  if (state.mode === 'edit') {
    return {
      list: list.map((e) =>
        e.id === state.editingId
          ? {
              id: e.id,
              source: e.source,
              ...fields,
            }
          : e,
      ),
    };
  }
  const id = `app-${state.serverName}`;
  if (list.some((e) => e.id === id || e.name === state.serverName)) {
    console.warn('[MCP] Server name already exists');
    return { duplicate: true };
  }
  return { list: [...list, { id, source: 'app', ...fields }] };
}
