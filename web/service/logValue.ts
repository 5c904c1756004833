// Turns a log value into plain JSON: errors become {name, message, stack, cause}, lists and plain objects
// are converted element by element, anything else becomes its text form. A value met again on its own
// path is replaced by "[Circular]", so self-reference never recurses without end.

export type LogJson = null | string | number | boolean | LogJson[] | { [key: string]: LogJson };

const CIRCULAR = '[Circular]';

function isPlainObject(value: object): boolean {
  const proto = Object.getPrototypeOf(value) as unknown;
  return proto === Object.prototype || proto === null;
}

function convert(value: unknown, path: Set<object>): LogJson {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') return value;
  if (typeof value !== 'object') return String(value);
  if (path.has(value)) return CIRCULAR;
  path.add(value);
  try {
    if (value instanceof Error) {
      const cause = (value as { cause?: unknown }).cause;
      return { name: value.name, message: value.message, stack: value.stack ?? null, cause: convert(cause, path) };
    }
    if (Array.isArray(value)) return value.map((item) => convert(item, path));
    if (isPlainObject(value)) {
      const out: { [key: string]: LogJson } = {};
      for (const [key, item] of Object.entries(value)) if (item !== undefined) out[key] = convert(item, path);
      return out;
    }
    return String(value);
  } finally {
    path.delete(value);
  }
}

export function toLogValue(value: unknown): LogJson {
  return convert(value, new Set());
}
