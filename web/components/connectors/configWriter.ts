// Writing the application's tool-server configuration. Only servers of source "app" are written; the
// stored `vorendale_zotero` server is carried over. Writes run one after another through one queue, and
// each builds its body from the list as it stands when its turn comes, so a slow earlier write can never
// overwrite a later change.
import { fetchAppMcpServers, saveAppMcpServers } from '../../service/mcp';
import { isAppEntry, ZOTERO_APP_SERVER, type ServerEntry } from './serverEntries';

const nonEmptyObject = (value: Record<string, string> | undefined) =>
  value && Object.keys(value).length > 0 ? value : undefined;

/** The stored form of one server: address servers as {url, type "sse" for sse only, headers}, others as {command, args, env}. */
export function serverObject(entry: ServerEntry): Record<string, unknown> {
  if (entry.type === 'http' || entry.type === 'sse') {
    const headers = nonEmptyObject(entry.headers);
    return {
      url: entry.url ?? '',
      ...(entry.type === 'sse' ? { type: 'sse' } : {}),
      ...(headers ? { headers } : {}),
    };
  }
  const env = nonEmptyObject(entry.env);
  return {
    command: entry.command ?? '',
    ...(entry.args && entry.args.length > 0 ? { args: entry.args } : {}),
    ...(env ? { env } : {}),
  };
}

/** The `mcpServers` to post: the carried-over Zotero server first, then the application's servers in list order. */
export function appConfigServers(
  stored: Record<string, unknown> | undefined,
  entries: ServerEntry[],
): Record<string, unknown> {
  const servers: Record<string, unknown> = {};
  if (stored && ZOTERO_APP_SERVER in stored) servers[ZOTERO_APP_SERVER] = stored[ZOTERO_APP_SERVER];
  for (const entry of entries.filter(isAppEntry)) servers[entry.name] = serverObject(entry);
  return servers;
}

/** One write: read the stored configuration, then post the list as it stands now. Fails without posting when the read fails. */
async function writeAppConfig(currentEntries: () => ServerEntry[]): Promise<void> {
  const stored = await fetchAppMcpServers();
  await saveAppMcpServers(appConfigServers(stored, currentEntries()));
}

export interface ConfigWriter {
  /** Queues a write; resolves when it is done, failed writes included (they are reported to `onFailure`). */
  write: () => Promise<void>;
}

export function createConfigWriter(
  currentEntries: () => ServerEntry[],
  onFailure: (error: unknown) => void,
): ConfigWriter {
  let queue: Promise<void> = Promise.resolve();
  return {
    write() {
      queue = queue.then(() =>
        writeAppConfig(currentEntries).catch((error: unknown) => {
          console.error('[MCP] Failed to save MCP config:', error);
          onFailure(error);
        }),
      );
      return queue;
    },
  };
}
