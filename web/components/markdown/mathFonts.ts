/** The faces most formulas are set in. */
const MATH_FONTS = ['1em KaTeX_Main', 'italic 1em KaTeX_Math'];

/**
 * Starts loading the maths faces before any formula is drawn. Asked for only by the first formula's
 * layout, they arrived in the middle of a stream's first and largest layout, and its text was laid out
 * again once they came.
 */
export function loadMathFonts(fonts: FontFaceSet | undefined = globalThis.document?.fonts): void {
  for (const font of MATH_FONTS) fonts?.load(font).catch(() => undefined);
}
