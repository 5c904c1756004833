// The connectors panel's list: one entry per tool server shown, built from the server's listing of every
// configuration, and the order and search the panel shows it in.
import type { McpConfigRecord, McpServerRecord } from '../../service/mcp';

export type ServerSource = 'claude' | 'app' | 'builtin';

export interface ServerEntry {
  id: string;
  name: string;
  /** "builtin", "stdio", "http" or "sse"; an imported server may carry another value. */
  type: string;
  /** The configuration it came from; any text but "claude" and "app" reads as a built-in connector. */
  source: string;
  command?: string;
  args?: string[];
  env?: Record<string, string>;
  url?: string;
  headers?: Record<string, string>;
  description?: string;
  toolNames?: string[];
  availability?: string;
  configurable?: boolean;
  configured?: boolean;
  configProvider?: string;
}

/** The one application server the panel never shows and always carries over when it writes. */
export const ZOTERO_APP_SERVER = 'vorendale_zotero';
/** The built-in server that is never shown. */
const SANDBOX_SERVER = 'sandbox';

export interface ListedServers {
  entries: ServerEntry[];
  userConfigPath?: string;
  appConfigPath?: string;
}

const isHidden = (config: string, server: string) =>
  (config === 'builtin' && server === SANDBOX_SERVER) || (config === 'app' && server === ZOTERO_APP_SERVER);

function entryOf(config: string, name: string, server: McpServerRecord): ServerEntry {
  const id = `${config}-${name}`;
  if (server.type === 'builtin') {
    return {
      id,
      name,
      type: 'builtin',
      source: 'builtin',
      description: server.description,
      toolNames: server.toolNames,
      availability: server.availability as string | undefined,
      configurable: server.configurable as boolean | undefined,
      configured: server.configured as boolean | undefined,
      configProvider: server.configProvider as string | undefined,
    };
  }
  if ('url' in server) {
    return {
      id,
      name,
      type: typeof server.type === 'string' && server.type !== '' ? server.type : 'http',
      source: config,
      url: server.url as string | undefined,
      headers: server.headers as Record<string, string> | undefined,
    };
  }
  return {
    id,
    name,
    type: 'stdio',
    source: config,
    command: server.command as string | undefined,
    args: server.args as string[] | undefined,
    env: server.env as Record<string, string> | undefined,
  };
}

/** The entries and the two configuration paths of a listing, configurations and servers in the order given. */
export function entriesFromConfigs(configs: McpConfigRecord[]): ListedServers {
  const listed: ListedServers = { entries: [] };
  for (const config of configs) {
    if (config.name === 'claude') listed.userConfigPath = config.path;
    if (config.name === 'app') listed.appConfigPath = config.path;
    if (!config.exists || !config.servers || typeof config.servers !== 'object') continue;
    for (const [name, server] of Object.entries(config.servers)) {
      if (isHidden(config.name, name) || !server || typeof server !== 'object') continue;
      listed.entries.push(entryOf(config.name, name, server));
    }
  }
  return listed;
}

/** A server that can be reached: a stdio one with a command, any other with an address. */
export const hasEndpoint = (entry: ServerEntry) => Boolean(entry.type === 'stdio' ? entry.command : entry.url);

/** The entries whose name holds the search text (any case, not trimmed), those with an endpoint first. */
export function visibleEntries(entries: ServerEntry[], search: string): ServerEntry[] {
  const needle = search.toLowerCase();
  const found = entries.filter((e) => e.name.toLowerCase().includes(needle));
  return [...found.filter(hasEndpoint), ...found.filter((e) => !hasEndpoint(e))];
}

/** Only servers of the application's configuration are stored by the panel, so only they can be changed. */
export const isAppEntry = (entry: ServerEntry) => entry.source === 'app';
