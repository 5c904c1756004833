// The output of a web search as groups of a query and its results. JSON output comes in three shapes;
// other text is scanned for "Web search results for query: ..." markers and "Links: [...]" sections.

export interface SearchResult {
  title: string;
  url: string;
}

export interface SearchGroup {
  query: string;
  results: SearchResult[];
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

function resultsOf(value: unknown): SearchResult[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((item): item is Record<string, unknown> => typeof item === 'object' && item !== null)
    .map((item) => ({ title: text(item.title), url: text(item.url) }));
}

function groupsFromJson(value: unknown): SearchGroup[] | undefined {
  if (Array.isArray(value)) return [{ query: '', results: resultsOf(value) }];
  if (typeof value !== 'object' || value === null) return undefined;
  const record = value as Record<string, unknown>;
  if ('results' in record) return [{ query: text(record.query), results: resultsOf(record.results) }];
  if (Array.isArray(record.queries)) {
    return record.queries.map((entry) => {
      const group = (typeof entry === 'object' && entry !== null ? entry : {}) as Record<string, unknown>;
      return { query: text(group.query), results: resultsOf(group.results) };
    });
  }
  return undefined;
}

/** The end (exclusive) of the bracketed text opening at `start`, or -1 when it never closes. */
function balancedEnd(content: string, start: number): number {
  let depth = 0;
  let inString = false;
  for (let i = start; i < content.length; i += 1) {
    const ch = content[i];
    if (inString) {
      if (ch === '\\') i += 1;
      else if (ch === '"') inString = false;
    } else if (ch === '"') inString = true;
    else if (ch === '[') depth += 1;
    else if (ch === ']' && --depth === 0) return i + 1;
  }
  return -1;
}

interface Section {
  at: number;
  results: SearchResult[];
}

function linkSections(content: string): Section[] {
  const sections: Section[] = [];
  for (const match of content.matchAll(/Links:\s+\[/g)) {
    const open = match.index + match[0].length - 1;
    const end = balancedEnd(content, open);
    if (end < 0) continue;
    try {
      sections.push({ at: match.index, results: resultsOf(JSON.parse(content.slice(open, end))) });
    } catch {
      // An unreadable section is skipped.
    }
  }
  return sections;
}

function groupsFromText(content: string): SearchGroup[] {
  const queries = [...content.matchAll(/Web search results for(?: query)?:\s*"([^"]*)"/g)].map((m) => ({
    at: m.index,
    query: m[1],
  }));
  const sections = linkSections(content);
  if (queries.length === 0) return sections.map((s) => ({ query: '', results: s.results }));
  return queries.flatMap((q, i) => {
    const next = queries[i + 1]?.at ?? Infinity;
    const section = sections.find((s) => s.at > q.at && s.at < next);
    return section ? [{ query: q.query, results: section.results }] : [];
  });
}

export function parseWebSearch(content: string): SearchGroup[] {
  if (!content.trim()) return [];
  try {
    const groups = groupsFromJson(JSON.parse(content));
    if (groups) return groups;
  } catch {
    // Not JSON: read as text below.
  }
  return groupsFromText(content);
}

/** The host name of an address, or the address itself when it cannot be read. */
export function hostOf(url: string): string {
  try {
    return new URL(url).hostname;
  } catch {
    return url;
  }
}
