import type { PluggableList, Pluggable } from 'unified';

let warned = false;

/** Whether this web view compiles look-behind with Unicode property classes (GFM's e-mail autolinks). */
export function supportsGfmAutolinkPatterns(): boolean {
  try {
    new RegExp('(?<=^|[^\\p{L}\\p{N}_])[\\p{L}\\p{N}._+-]+@', 'gu');
    return true;
  } catch {
    return false;
  }
}

/** GFM followed by `rest` when the web view can run its patterns; otherwise only `rest`, warned once. */
export function withGfmIfSupported(
  gfm: Pluggable,
  rest: PluggableList,
  supported = supportsGfmAutolinkPatterns(),
): PluggableList {
  if (supported) return [gfm, ...rest];
  if (!warned) {
    warned = true;
    console.warn(
      '[Markdown] GitHub-flavoured Markdown is switched off: this web view cannot run its autolink patterns',
    );
  }
  return rest;
}
