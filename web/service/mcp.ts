// The local API server's /mcp calls: the tool-server configurations it knows (the coding agent's, the
// application's own and the built-in connectors), the application's configuration file, and the
// settings of the built-in connectors. Each call fails with the reply's `error` or its own fixed text.
import { appFetch } from './appFetch';
import { readEnvelope, type ApiEnvelope } from './envelope';
import { apiUrl, jsonPost } from './localApi';

export interface McpServerRecord {
  description?: string;
  toolNames?: string[];
  [key: string]: unknown;
}

export interface McpConfigRecord {
  name: string;
  path: string;
  exists: boolean;
  servers: Record<string, McpServerRecord>;
}

/** GET /mcp/all-configs: every configuration, present or not. */
export async function fetchAllMcpConfigs(fallback = 'Failed to load MCP configurations'): Promise<McpConfigRecord[]> {
  const response = await appFetch(apiUrl('/mcp/all-configs'));
  const reply = await readEnvelope<ApiEnvelope & { configs?: McpConfigRecord[] }>(response, fallback);
  return Array.isArray(reply.configs) ? reply.configs : [];
}

/** GET /mcp/config: the servers of the application's own configuration, or undefined when the reply has none. */
export async function fetchAppMcpServers(): Promise<Record<string, McpServerRecord> | undefined> {
  const response = await appFetch(apiUrl('/mcp/config'));
  const reply = await readEnvelope<ApiEnvelope & { data?: { mcpServers?: unknown } }>(
    response,
    'Failed to load config',
  );
  const servers = reply.data?.mcpServers;
  return servers && typeof servers === 'object' && !Array.isArray(servers)
    ? (servers as Record<string, McpServerRecord>)
    : undefined;
}

/** POST /mcp/config: replaces the application's configuration with these servers. */
export async function saveAppMcpServers(mcpServers: Record<string, unknown>): Promise<void> {
  const response = await appFetch(apiUrl('/mcp/config'), jsonPost({ mcpServers }));
  await readEnvelope(response, 'Failed to save config');
}

const builtinConfigUrl = (segment: string) => apiUrl(`/mcp/builtin-config/${segment}`);

/** GET /mcp/builtin-config/<segment>: the connector's API key, empty when none is stored. */
export async function fetchConnectorApiKey(segment: string, fallback: string): Promise<string> {
  const response = await appFetch(builtinConfigUrl(segment));
  const reply = await readEnvelope<ApiEnvelope & { data?: { apiKey?: unknown } }>(response, fallback);
  return typeof reply.data?.apiKey === 'string' ? reply.data.apiKey : '';
}

/** POST /mcp/builtin-config/<segment>: stores the connector's API key as given. */
export async function saveConnectorApiKey(segment: string, apiKey: string, fallback: string): Promise<void> {
  const response = await appFetch(builtinConfigUrl(segment), jsonPost({ apiKey }));
  await readEnvelope(response, fallback);
}

export interface ZoteroSettings {
  local: boolean;
  command: string;
  apiKey: string;
  libraryId: string;
  libraryType: string;
}

/** What the server reports of the Zotero connector, as it comes (fields may be missing). */
export interface ZoteroConfigReply extends Partial<ZoteroSettings> {
  installed?: boolean;
  detectedCommandPath?: string;
  version?: string;
  recommendedInstallCommand?: string;
  installMethod?: string;
}

export interface ZoteroInstallReply {
  installed?: boolean;
  commandPath?: string;
  version?: string;
  recommendedInstallCommand?: string;
  installMethod?: string;
}

type DataReply<T> = ApiEnvelope & { data?: T };

/** GET /mcp/builtin-config/zotero. */
export async function fetchZoteroConfig(): Promise<ZoteroConfigReply> {
  const response = await appFetch(builtinConfigUrl('zotero'));
  const reply = await readEnvelope<DataReply<ZoteroConfigReply>>(response, 'Failed to load Zotero config');
  return reply.data ?? {};
}

/** POST /mcp/builtin-config/zotero. */
export async function saveZoteroConfig(settings: ZoteroSettings): Promise<void> {
  const response = await appFetch(builtinConfigUrl('zotero'), jsonPost(settings));
  await readEnvelope(response, 'Failed to save Zotero config');
}

/** POST /mcp/builtin-config/zotero/install, sent with the JSON content type and no body. */
export async function installZotero(): Promise<ZoteroInstallReply> {
  const response = await appFetch(builtinConfigUrl('zotero/install'), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
  });
  const reply = await readEnvelope<DataReply<ZoteroInstallReply>>(response, 'Failed to install Zotero MCP');
  return reply.data ?? {};
}
