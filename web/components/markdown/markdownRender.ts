// Agent text as React elements through one Markdown processor, built with its syntax extensions once
// for the page: GitHub-flavoured Markdown (where the web view can run it) and maths. Raw HTML stays
// text, and every URL attribute passes the safe-protocol check of react-markdown.
import type { Element, Root, Parents } from 'hast';
import { toJsxRuntime, type Components } from 'hast-util-to-jsx-runtime';
import { urlAttributes } from 'html-url-attributes';
import type { ReactElement } from 'react';
import { Fragment, jsx, jsxs } from 'react/jsx-runtime';
import { defaultUrlTransform } from 'react-markdown';
import rehypeKatex from 'rehype-katex';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import remarkParse from 'remark-parse';
import remarkRehype from 'remark-rehype';
import { unified, type Processor } from 'unified';
import { withGfmIfSupported } from './markdownExtensions';
import 'katex/dist/katex.min.css';
import { warmUpMarkdown } from './warmUp';

export type MarkdownComponents = Partial<Components>;

let processor: Processor<never, never, Root, undefined, undefined> | null = null;

function markdownProcessor() {
  processor ??= unified()
    .use(remarkParse)
    .use(withGfmIfSupported(remarkGfm, [remarkMath]))
    .use(remarkRehype, { allowDangerousHtml: true })
    .use(rehypeKatex)
    .freeze() as unknown as Processor<never, never, Root, undefined, undefined>;
  return processor;
}

/** The URL attributes, each with the elements it applies to (null: every element). */
const URL_ATTRIBUTES = Object.entries(urlAttributes).map(([name, tags]) => ({ name, tags }));

/** An element's URL attributes lose unsafe protocols. */
function makeUrlsSafe({ tagName, properties }: Element): void {
  for (const { name, tags } of URL_ATTRIBUTES) {
    if (!Object.hasOwn(properties, name)) continue;
    if (tags === null || tags.includes(tagName)) properties[name] = defaultUrlTransform(String(properties[name] ?? ''));
  }
}

/**
 * Raw HTML becomes its own text; URL attributes lose unsafe protocols. A plain walk of the tree: it
 * runs for every text the page formats, and a walk with ancestor lists made garbage at every node.
 */
function makeSafe(parent: Parents): void {
  const { children } = parent;
  for (let index = 0; index < children.length; index++) {
    const node = children[index];
    if (node.type === 'raw') {
      children[index] = { type: 'text', value: node.value };
    } else if (node.type === 'element') {
      makeUrlsSafe(node);
      makeSafe(node);
    }
  }
}

function treeOf(text: string): Root {
  const active = markdownProcessor();
  const tree = active.runSync(active.parse(text)) as Root;
  makeSafe(tree);
  return tree;
}

/** Whether the page has formatted a text of its own; the warm-up stops then. */
let formattedOwnText = false;

/** The hast tree of a Markdown text (parsed and transformed once; render it with `renderMarkdownTree`). */
export function markdownTree(text: string): Root {
  formattedOwnText = true;
  return treeOf(text);
}

warmUpMarkdown(treeOf, () => formattedOwnText);

export function renderMarkdownTree(tree: Root, components: MarkdownComponents): ReactElement {
  return toJsxRuntime(tree, {
    Fragment,
    jsx,
    jsxs,
    components,
    ignoreInvalidStyle: true,
    passKeys: true,
    passNode: true,
  });
}
