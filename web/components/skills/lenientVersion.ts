// The catalogue's version comparison: lenient, so that any text a catalogue or a SKILL.md carries
// compares (the About page's update check keeps its own strict one).

/** The integer of a version part's leading digits (an optional sign allowed), or 0 without any. */
function partValue(part: string): number {
  const match = /^[+-]?\d+/.exec(part);
  return match ? Number.parseInt(match[0], 10) : 0;
}

/**
 * Compares two versions part by part after splitting at "."; a missing part counts as 0, so 1.2
 * equals 1.2.0 and 1.10 is above 1.9. Negative when `a` is lower, 0 when equal, positive when higher.
 */
export function compareVersionsLenient(a: string, b: string): number {
  const left = a.split('.');
  const right = b.split('.');
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const diff = partValue(left[i] ?? '') - partValue(right[i] ?? '');
    if (diff !== 0) return Math.sign(diff);
  }
  return 0;
}
