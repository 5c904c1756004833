// Front matter of a Markdown text: a block at the very start between two "---" lines, read as
// "key: value" pairs, and the trimmed rest as the body. The Markdown preview shows the pairs as a table.

export interface FrontMatterField {
  key: string;
  value: string;
}

export interface MarkdownWithFrontMatter {
  /** Empty when the text has no front matter block. */
  fields: FrontMatterField[];
  body: string;
  hasFrontMatter: boolean;
}

const BLOCK = /^---[ \t]*\r?\n(?:([\s\S]*?)\r?\n)?---(?:\r?\n|$)/;

function unquote(value: string): string {
  const first = value[0];
  if (value.length >= 2 && (first === '"' || first === "'") && value.endsWith(first)) return value.slice(1, -1);
  return value;
}

export function parseFrontMatter(text: string): MarkdownWithFrontMatter {
  const block = BLOCK.exec(text);
  if (!block) return { fields: [], body: text.trim(), hasFrontMatter: false };
  const fields = (block[1] ?? '').split(/\r?\n/).flatMap((line) => {
    if (line.indexOf(':', 1) < 0) return [];
    const colon = line.indexOf(':');
    const key = line.slice(0, colon).trim();
    const value = unquote(line.slice(colon + 1).trim());
    return key && value ? [{ key, value }] : [];
  });
  return { fields, body: text.slice(block[0].length).trim(), hasFrontMatter: true };
}
