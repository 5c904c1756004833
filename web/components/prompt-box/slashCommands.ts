// Slash commands of the prompt box: the items (installed skills and tool servers), the query typed after
// a slash, matching, picking, and the rewrite of slash references into preference lines on send.
import type { InstalledSkill } from '../../shell/skills';
import type { McpConfigRecord } from '../../service/mcp';

export type SlashItemType = 'skill' | 'mcp';

export interface SlashCommandItem {
  id: string;
  name: string;
  type: SlashItemType;
  description: string;
  /** Lower-cased texts the query is searched in. */
  keywords: string[];
}

export const MAX_SLASH_MATCHES = 12;

const texts = (values: unknown[]): string[] => values.filter((v): v is string => typeof v === 'string' && v !== '');
const keywordsOf = (values: unknown[]) => texts(values).map((v) => v.toLowerCase());

/** Skill items: every installed skill except those whose folder is missing. */
export function skillItems(skills: InstalledSkill[]): SlashCommandItem[] {
  return skills
    .filter((s) => s.status !== 'missing' && typeof s.code === 'string' && s.code !== '')
    .map((s) => ({
      id: `skill:${s.code}`,
      name: s.code,
      type: 'skill',
      description: s.description || s.name || '',
      keywords: keywordsOf([s.code, s.name, s.description, ...(Array.isArray(s.tags) ? s.tags : [])]),
    }));
}

// The sandbox is not a tool the user can ask for; the application's own Zotero entry duplicates the
// built-in connector.
const hiddenServer = (config: string, server: string) =>
  server === 'sandbox' || (config === 'app' && server === 'vorendale_zotero');

/** Tool-server items: every server of every configuration that exists, except the hidden ones. */
export function mcpItems(configs: McpConfigRecord[]): SlashCommandItem[] {
  return configs
    .filter((c) => c.exists && c.servers && typeof c.servers === 'object')
    .flatMap((c) =>
      Object.entries(c.servers)
        .filter(([name]) => !hiddenServer(c.name, name))
        .map(([name, server]) => {
          const tools = texts(Array.isArray(server?.toolNames) ? server.toolNames : []);
          const description =
            (typeof server?.description === 'string' && server.description) || `tools: ${tools.join(', ')}`;
          return {
            id: `mcp:${name}`,
            name,
            type: 'mcp' as const,
            description,
            keywords: keywordsOf([name, description, ...tools]),
          };
        }),
    );
}

/** Both lists as one, sorted by name; an item listed twice (a server in two configurations) shows once. */
export function joinSlashItems(...lists: SlashCommandItem[][]): SlashCommandItem[] {
  const seen = new Set<string>();
  return lists
    .flat()
    .filter((item) => !seen.has(item.id) && Boolean(seen.add(item.id)))
    .sort((a, b) => a.name.localeCompare(b.name));
}

/**
 * The query of an open slash list: the characters after a final "/" that stands at the start or after
 * white space, when they hold neither white space nor "/"; null when the list is closed.
 */
export function slashQuery(text: string): string | null {
  const match = /(?:^|\s)\/([^\s/]*)$/.exec(text);
  return match ? match[1] : null;
}

export function matchSlashItems(items: SlashCommandItem[], query: string): SlashCommandItem[] {
  const q = query.toLowerCase();
  return items
    .filter((item) => item.name.toLowerCase().includes(q) || item.keywords.some((k) => k.includes(q)))
    .slice(0, MAX_SLASH_MATCHES);
}

/** The text without its typed slash and query (Escape on an open list). */
export function withoutSlashQuery(text: string): string {
  const query = slashQuery(text);
  return query === null ? text : text.slice(0, text.length - query.length - 1);
}

/** The text with its typed slash and query replaced by the item's reference and a blank. */
export function withSlashItem(text: string, item: SlashCommandItem): string {
  return `${withoutSlashQuery(text)}/${item.name} `;
}

const PREFERENCE_PREFIX: Record<SlashItemType, string> = { skill: '请优先使用 Skill', mcp: '请优先使用 MCP 工具' };

export function preferenceLine(item: SlashCommandItem): string {
  return `${PREFERENCE_PREFIX[item.type]} \`${item.name}\` 处理以下请求。`;
}

/**
 * The text a send carries: each "/<name>" at the start or after white space that names a loaded item is
 * taken out and turned into one preference line per item, above an empty line and the rest of the text
 * with its white space collapsed. Without such references the text is only trimmed.
 */
export function rewriteSlashReferences(text: string, items: SlashCommandItem[]): string {
  const byName = new Map<string, SlashCommandItem>();
  for (const item of items) if (!byName.has(item.name)) byName.set(item.name, item);
  const used = new Map<string, SlashCommandItem>();
  const rest = text.replace(/(^|\s)\/(\S+)(?=\s|$)/g, (whole, space: string, name: string) => {
    const item = byName.get(name);
    if (!item) return whole;
    used.set(`${item.type}:${item.name}`, item);
    return space;
  });
  if (used.size === 0) return text.trim();
  const lines = [...used.values()].map(preferenceLine);
  return `${lines.join('\n')}\n\n${rest.replace(/\s+/g, ' ').trim()}`.trim();
}
