import type { Element, Root } from 'hast';
import { visit } from 'unist-util-visit';
import { describe, expect, it, vi } from 'vitest';
import { markdownTree } from './markdownRender';
import { WARM_UP_TEXTS, warmUpMarkdown } from './warmUp';

describe('Markdown warm-up', () => {
  it('formats one short text per later turn, all of them twice, and starts loading the maths faces', async () => {
    const turns: (() => void)[] = [];
    const format = vi.fn();
    const load = vi.fn().mockRejectedValue(new Error('no such face'));
    warmUpMarkdown(
      format,
      () => false,
      { load } as unknown as FontFaceSet,
      (work) => turns.push(work),
    );

    expect(format).not.toHaveBeenCalled();
    expect(load.mock.calls.map(([font]) => font)).toEqual(['1em KaTeX_Main', 'italic 1em KaTeX_Math']);
    while (turns.length > 0) {
      const calls = format.mock.calls.length;
      turns.shift()!();
      expect(format).toHaveBeenCalledTimes(calls + 1);
    }
    expect(format.mock.calls.map(([text]) => text)).toEqual([...WARM_UP_TEXTS, ...WARM_UP_TEXTS]);
    // A face that cannot load is no error of the page's.
    await Promise.resolve();
  });

  it('stops once the page formats texts of its own', () => {
    const turns: (() => void)[] = [];
    const format = vi.fn();
    let inUse = false;
    warmUpMarkdown(
      format,
      () => inUse,
      undefined,
      (work) => turns.push(work),
    );
    turns.shift()!();
    inUse = true;
    turns.shift()!();
    expect(format).toHaveBeenCalledTimes(1);
    expect(turns).toEqual([]);
  });

  it('has short texts that run the parts agent texts use', () => {
    const tags = new Set<string>();
    const classes = new Set<string>();
    visit(
      { type: 'root', children: WARM_UP_TEXTS.flatMap((text) => markdownTree(text).children) } as Root,
      'element',
      (node: Element) => {
        tags.add(node.tagName);
        for (const name of [node.properties.className ?? []].flat()) classes.add(String(name));
      },
    );
    for (const tag of ['h1', 'em', 'strong', 'code', 'a', 'ul', 'ol', 'table', 'pre', 'blockquote'])
      expect(tags).toContain(tag);
    expect(classes).toContain('katex');
    expect(classes).toContain('katex-display');
  });
});
