// Gets the Markdown formatting ready before the first agent text needs it. The first formatting in a
// page runs cold code (the parser, its extensions, the maths typesetter): a stream's first texts of a
// few hundred characters took 50–120 ms each in the program's window, each holding a frame. Code that
// has run a few times only is still slow: after ten short formattings, the texts of a stream's first
// second and a half took 127 ms in all in the window, the longest 13 ms; after a hundred, 82 and 9 ms.

/**
 * Short texts with what agent texts use most: headings, emphasis, code, links, lists, a table, a quote,
 * maths. Small, so that one formatting, even cold, holds the page for a short while only.
 */
export const WARM_UP_TEXTS = [
  '# Heading\n\nSome *emphasis*, **strong text**, `code` and a [link](https://example.com/page).',
  '- an item with $x^2 + y_i = \\alpha$\n- another item\n\n1. first\n2. second',
  '| Name | Value |\n|---|---|\n| a | 1 |',
  '```python\nprint("hello")\n```\n\n> A quote.',
  '$$\n\\int_0^1 f(x)\\,dx = \\frac{1}{2} \\sum_{n=1}^{\\infty} \\sqrt{n}\n$$',
];

/**
 * Times the texts are formatted: the first time runs the cold code, the next ones let the engine
 * compile it, and compile it again better once it has run often.
 */
const WARM_UP_PASSES = 20;
/** The time one turn may spend formatting; its first text is always formatted. */
const WARM_UP_TURN_MS = 8;
/** Without idle callbacks (the window's web view has none), the pause before each turn. */
const WARM_UP_PAUSE_MS = 50;

/** The faces most formulas are set in. */
const MATH_FONTS = ['1em KaTeX_Main', 'italic 1em KaTeX_Math'];

/** Runs `work` when the page is idle, or after a short pause where it cannot tell. */
function whenIdle(work: () => void): void {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(work, { timeout: 1000 });
  else setTimeout(work, WARM_UP_PAUSE_MS);
}

/**
 * Starts loading the maths faces (asked for only by the first formula's layout, they arrived in the
 * middle of a stream's first and largest layout, which then laid the text out again), and formats
 * the short texts, over and over, in idle turns of a few milliseconds. It stops once `inUse()` says
 * the page formats texts of its own: they warm the same code, and the short texts formatted beside
 * them only delay them.
 */
export function warmUpMarkdown(
  format: (text: string) => unknown,
  inUse: () => boolean,
  fonts: FontFaceSet | undefined = globalThis.document?.fonts,
  later: (work: () => void) => void = whenIdle,
  clock: () => number = () => performance.now(),
): void {
  for (const font of MATH_FONTS) fonts?.load(font).catch(() => undefined);
  const texts = Array.from({ length: WARM_UP_PASSES }, () => WARM_UP_TEXTS).flat();
  const round = () => {
    const start = clock();
    do {
      const text = texts.shift();
      if (text === undefined || inUse()) return;
      format(text);
    } while (clock() - start < WARM_UP_TURN_MS);
    if (texts.length > 0) later(round);
  };
  later(round);
}
