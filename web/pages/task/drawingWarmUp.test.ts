import { describe, expect, it, vi } from 'vitest';
import { runSample, warmUpDrawing, warmUpDrawingOnce } from './drawingWarmUp';

/** Each part as the page holds it while it is laid out: the host's classes, its hidden state, its text. */
function watchParts() {
  const seen: { hidden: string | null; html: string }[] = [];
  const rect = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
    this: HTMLElement,
  ) {
    if (this.classList.contains('drawing-warm-up'))
      seen.push({ hidden: this.getAttribute('aria-hidden'), html: this.innerHTML });
    return new DOMRect();
  });
  return { seen, restore: () => rect.mockRestore() };
}

describe('drawing warm-up', () => {
  it('lays out one part per frame once the faces have loaded, hidden from screen readers, and leaves nothing behind', async () => {
    const parts = watchParts();
    let fontsLoaded!: () => void;
    Object.defineProperty(document, 'fonts', {
      configurable: true,
      value: { ready: new Promise<void>((resolve) => (fontsLoaded = resolve)) },
    });
    const frames: (() => void)[] = [];
    const done = warmUpDrawing(document, () => new Promise<void>((resolve) => frames.push(resolve)));
    try {
      await Promise.resolve();
      expect(frames).toHaveLength(0);
      fontsLoaded();
      for (let part = 1; part <= runSample().length; part++) {
        await vi.waitFor(() => expect(frames).toHaveLength(part));
        expect(parts.seen).toHaveLength(part - 1);
        frames[part - 1]();
      }
      await done;
      expect(parts.seen).toHaveLength(runSample().length);
      expect(parts.seen.every(({ hidden }) => hidden === 'true')).toBe(true);
      const all = parts.seen.map(({ html }) => html).join('');
      // The faces a run brings: the items, Markdown's elements, both kinds of formula, and the right pane's.
      for (const mark of [
        'user-bubble',
        'text-message',
        'task-group',
        'tool-row',
        '<h1>',
        '<code>',
        '<table>',
        'katex-display',
        'pane-section-toggle',
      ])
        expect(all).toContain(mark);
      expect(all).toMatch(/class="katex"/);
      expect(document.querySelector('.drawing-warm-up')).toBeNull();
    } finally {
      parts.restore();
      Reflect.deleteProperty(document, 'fonts');
    }
  });

  it('is only a warm-up: a failure stays inside it', async () => {
    const parts = watchParts();
    try {
      await expect(warmUpDrawing(document, () => Promise.reject(new Error('no frame')))).resolves.toBeUndefined();
      expect(parts.seen).toHaveLength(0);
      expect(document.querySelector('.drawing-warm-up')).toBeNull();
    } finally {
      parts.restore();
    }
  });

  it('runs once per page, however many new tasks open', async () => {
    const first = warmUpDrawingOnce();
    expect(warmUpDrawingOnce()).toBe(first);
    // Ended within the test: a frame's wait left behind outlives the test page.
    await first;
  });
});
