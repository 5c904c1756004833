// The tool-server configurations the local API server knows: the coding agent's, the application's own
// and the built-in connectors.
import { appFetch } from './appFetch';
import { readEnvelope, type ApiEnvelope } from './envelope';
import { apiUrl } from './localApi';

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
export async function fetchAllMcpConfigs(): Promise<McpConfigRecord[]> {
  const response = await appFetch(apiUrl('/mcp/all-configs'));
  const reply = await readEnvelope<ApiEnvelope & { configs?: McpConfigRecord[] }>(
    response,
    'Failed to load MCP configurations',
  );
  return Array.isArray(reply.configs) ? reply.configs : [];
}
