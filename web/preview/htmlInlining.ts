// A static HTML artifact is shown from one object address, so the style sheets and scripts it references
// by a local name are copied into it from the task's other artifacts.
import type { Artifact } from './artifact';

const isLocalReference = (reference: string) => !reference.startsWith('http') && !reference.startsWith('//');

function attribute(tag: string, name: string): string | undefined {
  return new RegExp(String.raw`\s${name}\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))`, 'i')
    .exec(tag)
    ?.slice(1)
    .find((value) => value !== undefined);
}

function contentFor(reference: string, artifacts: Artifact[]): string | undefined {
  return artifacts.find((a) => (a.name === reference || a.name.endsWith(`/${reference}`)) && a.content)?.content;
}

/** The page with every local `.css` link and `.js` script that has an artifact in the list inlined. */
export function inlineLocalAssets(html: string, artifacts: Artifact[]): string {
  const withStyles = html.replace(/<link\b[^>]*>/gi, (tag) => {
    const href = attribute(tag, 'href');
    if (!href?.endsWith('.css') || !isLocalReference(href)) return tag;
    const content = contentFor(href, artifacts);
    if (content === undefined) return tag;
    console.log('[ArtifactPreview] Inlining CSS:', href);
    return `<style>/* Inlined from ${href} */\n${content}</style>`;
  });
  return withStyles.replace(/<script\b[^>]*>\s*<\/script\s*>/gi, (tag) => {
    const src = attribute(tag.slice(0, tag.indexOf('>') + 1), 'src');
    if (!src?.endsWith('.js') || !isLocalReference(src)) return tag;
    const content = contentFor(src, artifacts);
    if (content === undefined) return tag;
    console.log('[ArtifactPreview] Inlining JS:', src);
    return `<script>/* Inlined from ${src} */\n${content}</script>`;
  });
}
