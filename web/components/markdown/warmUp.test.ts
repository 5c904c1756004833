import type { Element, Root } from 'hast';
import { visit } from 'unist-util-visit';
import { describe, expect, it, vi } from 'vitest';
import { markdownTree } from './markdownRender';
import { WARM_UP_TEXT, warmUpMarkdown } from './warmUp';

describe('Markdown warm-up', () => {
  it('formats the sample once per later turn, a few times, and starts loading the maths faces', async () => {
    const turns: (() => void)[] = [];
    const format = vi.fn();
    const load = vi.fn().mockRejectedValue(new Error('no such face'));
    warmUpMarkdown(format, { load } as unknown as FontFaceSet, (work) => turns.push(work));

    expect(format).not.toHaveBeenCalled();
    expect(load.mock.calls.map(([font]) => font)).toEqual(['1em KaTeX_Main', 'italic 1em KaTeX_Math']);
    while (turns.length > 0) {
      const calls = format.mock.calls.length;
      turns.shift()!();
      expect(format).toHaveBeenCalledTimes(calls + 1);
    }
    expect(format).toHaveBeenCalledTimes(3);
    expect(format).toHaveBeenCalledWith(WARM_UP_TEXT);
    // A face that cannot load is no error of the page's.
    await Promise.resolve();
  });

  it('has a sample that runs the parts agent texts use', () => {
    const tags = new Set<string>();
    const classes = new Set<string>();
    visit(markdownTree(WARM_UP_TEXT) as Root, 'element', (node: Element) => {
      tags.add(node.tagName);
      for (const name of [node.properties.className ?? []].flat()) classes.add(String(name));
    });
    for (const tag of ['h1', 'em', 'strong', 'code', 'a', 'ul', 'ol', 'table', 'pre', 'blockquote'])
      expect(tags).toContain(tag);
    expect(classes).toContain('katex');
    expect(classes).toContain('katex-display');
  });
});
