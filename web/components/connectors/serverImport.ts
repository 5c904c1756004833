// JSON import: a pasted configuration, either an object holding `mcpServers` or the bare object of
// servers, becomes application servers that replace those of the same name.
import type { ServerEntry } from './serverEntries';

export type ImportResult = { entries: ServerEntry[] } | { error: string };

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The application servers of a pasted text, or why there are none. Server values that are not objects are skipped. */
export function parseImport(text: string): ImportResult {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    console.error('[MCP] Failed to parse JSON:', error);
    return { error: 'parse' };
  }
  const servers = isObject(parsed) && 'mcpServers' in parsed ? parsed.mcpServers : parsed;
  if (!isObject(servers)) {
    console.error('[MCP] Invalid JSON format');
    return { error: 'format' };
  }
  const entries: ServerEntry[] = [];
  for (const [name, server] of Object.entries(servers)) {
    if (!isObject(server)) {
      console.warn('[MCP] Skipped a server that is not an object:', name);
      continue;
    }
    const hasUrl = typeof server.url === 'string' && server.url !== '';
    entries.push({
      id: `app-${name}`,
      name,
      type: hasUrl ? (typeof server.type === 'string' && server.type !== '' ? server.type : 'http') : 'stdio',
      command: server.command as string | undefined,
      args: server.args as string[] | undefined,
      env: server.env as Record<string, string> | undefined,
      url: server.url as string | undefined,
      headers: server.headers as Record<string, string> | undefined,
      source: 'app',
    });
  }
  return { entries };
}

/** The list with each imported server replacing the application server of its name, or appended. */
export function mergeImported(list: ServerEntry[], imported: ServerEntry[]): ServerEntry[] {
  const next = [...list];
  for (const entry of imported) {
    const at = next.findIndex((e) => e.source === 'app' && e.name === entry.name);
    if (at >= 0) next[at] = entry;
    else next.push(entry);
  }
  return next;
}
