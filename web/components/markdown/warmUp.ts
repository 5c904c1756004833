// Gets the Markdown formatting ready before the first agent text needs it. The first formatting in a
// page runs cold code (the parser, its extensions, the maths typesetter): a stream's first texts of a
// few hundred characters took 50–120 ms each in the program's window, each holding a frame.

/** A short reply with what agent texts use most: headings, emphasis, code, links, lists, a table, a quote, maths. */
export const WARM_UP_TEXT = [
  '# Heading',
  '',
  'Some *emphasis*, **strong text**, `code` and a [link](https://example.com/page).',
  '',
  '- an item with $x^2 + y_i = \\alpha$',
  '- another item',
  '',
  '1. first',
  '2. second',
  '',
  '| Name | Value |',
  '|---|---|',
  '| a | 1 |',
  '',
  '```python',
  'print("hello")',
  '```',
  '',
  '> A quote.',
  '',
  '$$',
  '\\int_0^1 f(x)\\,dx = \\frac{1}{2} \\sum_{n=1}^{\\infty} \\sqrt{n}',
  '$$',
].join('\n');

/** Formattings of the sample: the first runs the cold code, the next ones let the engine compile it. */
const WARM_UP_ROUNDS = 3;
/** Without idle callbacks (the window's web view has none), the pause before each formatting. */
const WARM_UP_PAUSE_MS = 100;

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
 * the sample a few times, one formatting per idle turn.
 */
export function warmUpMarkdown(
  format: (text: string) => unknown,
  fonts: FontFaceSet | undefined = globalThis.document?.fonts,
  later: (work: () => void) => void = whenIdle,
): void {
  for (const font of MATH_FONTS) fonts?.load(font).catch(() => undefined);
  let rounds = 0;
  const round = () => {
    format(WARM_UP_TEXT);
    if (++rounds < WARM_UP_ROUNDS) later(round);
  };
  later(round);
}
