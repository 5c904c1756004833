import type { Dictionary, PlaceholderValues } from './types';

/** Fills the first `{name}` of each given value; names without a value stay as written. */
export function fillPlaceholders(text: string, values?: PlaceholderValues): string {
  if (!values) return text;
  let out = text;
  for (const [name, value] of Object.entries(values)) out = out.replace(`{${name}}`, () => String(value));
  return out;
}

/** Looks a text up by its dotted path; a path that leads nowhere (or to a group) answers with itself. */
export function translate(dictionary: Dictionary, path: string, values?: PlaceholderValues): string {
  let node: unknown = dictionary;
  for (const key of path.split('.')) {
    if (node === null || typeof node !== 'object' || !Object.prototype.hasOwnProperty.call(node, key)) return path;
    node = (node as Record<string, unknown>)[key];
  }
  return typeof node === 'string' ? fillPlaceholders(node, values) : path;
}
