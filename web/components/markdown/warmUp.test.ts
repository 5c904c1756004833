import type { Element, Root } from 'hast';
import { visit } from 'unist-util-visit';
import { describe, expect, it, vi } from 'vitest';
import { markdownTree } from './markdownRender';
import { WARM_UP_TEXTS, warmUpMarkdown } from './warmUp';

describe('Markdown warm-up', () => {
  it('formats the short texts over and over, in turns that end once they have spent their few milliseconds', async () => {
    const turns: (() => void)[] = [];
    let now = 0;
    // The first formatting runs cold code and overruns its turn; the others take 3 ms each.
    const format = vi.fn((_text: string) => (now += format.mock.calls.length === 1 ? 30 : 3));
    const load = vi.fn().mockRejectedValue(new Error('no such face'));
    warmUpMarkdown(
      format,
      () => false,
      { load } as unknown as FontFaceSet,
      (work) => turns.push(work),
      () => now,
    );

    expect(format).not.toHaveBeenCalled();
    expect(load.mock.calls.map(([font]) => font)).toEqual(['1em KaTeX_Main', 'italic 1em KaTeX_Math']);
    const perTurn: number[] = [];
    while (turns.length > 0) {
      const calls = format.mock.calls.length;
      turns.shift()!();
      perTurn.push(format.mock.calls.length - calls);
    }
    expect(perTurn.slice(0, 3)).toEqual([1, 3, 3]);
    expect(Math.max(...perTurn.slice(1))).toBe(3);
    const texts = format.mock.calls.map(([text]) => text);
    expect(texts.length % WARM_UP_TEXTS.length).toBe(0);
    expect(texts.length / WARM_UP_TEXTS.length).toBeGreaterThan(2);
    texts.forEach((text, index) => expect(text).toBe(WARM_UP_TEXTS[index % WARM_UP_TEXTS.length]));
    // A face that cannot load is no error of the page's.
    await Promise.resolve();
  });

  it('stops once the page formats texts of its own, in the middle of a turn or before the next', () => {
    const turns: (() => void)[] = [];
    let now = 0;
    let inUse = false;
    const format = vi.fn(() => (now += 3));
    warmUpMarkdown(
      format,
      () => inUse,
      undefined,
      (work) => turns.push(work),
      () => now,
    );
    turns.shift()!();
    expect(format).toHaveBeenCalledTimes(3);
    format.mockImplementation(() => {
      inUse = true;
      return (now += 3);
    });
    turns.shift()!();
    expect(format).toHaveBeenCalledTimes(4);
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
