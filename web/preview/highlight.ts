// Syntax highlighting for the code view: only the languages the pane names (html is highlighted as xml,
// toml as ini), turned into one hast element per line with its number.
import type { Element, ElementContent, Root, RootContent } from 'hast';
import { createLowlight } from 'lowlight';
import bash from 'highlight.js/lib/languages/bash';
import c from 'highlight.js/lib/languages/c';
import cpp from 'highlight.js/lib/languages/cpp';
import css from 'highlight.js/lib/languages/css';
import go from 'highlight.js/lib/languages/go';
import ini from 'highlight.js/lib/languages/ini';
import java from 'highlight.js/lib/languages/java';
import javascript from 'highlight.js/lib/languages/javascript';
import json from 'highlight.js/lib/languages/json';
import less from 'highlight.js/lib/languages/less';
import markdown from 'highlight.js/lib/languages/markdown';
import plaintext from 'highlight.js/lib/languages/plaintext';
import python from 'highlight.js/lib/languages/python';
import ruby from 'highlight.js/lib/languages/ruby';
import rust from 'highlight.js/lib/languages/rust';
import scss from 'highlight.js/lib/languages/scss';
import sql from 'highlight.js/lib/languages/sql';
import typescript from 'highlight.js/lib/languages/typescript';
import xml from 'highlight.js/lib/languages/xml';
import yaml from 'highlight.js/lib/languages/yaml';

const lowlight = createLowlight({
  bash,
  c,
  cpp,
  css,
  go,
  ini,
  java,
  javascript,
  json,
  less,
  markdown,
  plaintext,
  python,
  ruby,
  rust,
  scss,
  sql,
  typescript,
  xml,
  yaml,
});

/** The registered languages (aliases such as html and toml included). */
export const isHighlightLanguage = (language: string) => lowlight.registered(language);

interface Segment {
  text: string;
  classes: string[];
}

/** The highlighted text as lines of segments, each carrying the classes of every token around it. */
function lineSegments(nodes: RootContent[], classes: string[] = [], lines: Segment[][] = [[]]): Segment[][] {
  for (const node of nodes) {
    if (node.type === 'text') {
      node.value.split('\n').forEach((part, i) => {
        if (i > 0) lines.push([]);
        if (part) lines[lines.length - 1].push({ text: part, classes });
      });
    } else if (node.type === 'element') {
      const own = node.properties.className;
      lineSegments(node.children, Array.isArray(own) ? [...classes, ...own.map(String)] : classes, lines);
    }
  }
  return lines;
}

/** One `div` per line: a grey number at least three characters wide, then the line's tokens. */
export function highlightedLines(code: string, language: string): Root {
  const tree = lowlight.highlight(isHighlightLanguage(language) ? language : 'plaintext', code);
  const lines = lineSegments(tree.children);
  const width = Math.max(3, String(lines.length).length);
  const children: Element[] = lines.map((segments, i) => ({
    type: 'element',
    tagName: 'div',
    properties: { className: ['code-line'] },
    children: [
      {
        type: 'element',
        tagName: 'span',
        properties: { className: ['line-number'] },
        children: [{ type: 'text', value: String(i + 1).padStart(width, ' ') }],
      },
      ...segments.map((s): ElementContent =>
        s.classes.length > 0
          ? {
              type: 'element',
              tagName: 'span',
              properties: { className: s.classes },
              children: [{ type: 'text', value: s.text }],
            }
          : { type: 'text', value: s.text },
      ),
    ],
  }));
  return { type: 'root', children };
}
