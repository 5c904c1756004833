import { parseStoredTime } from '../../data/time';
import type { Dictionary } from '../../i18n/types';
import { fillPlaceholders } from '../../i18n/translate';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** "Just now", minutes, hours or days since `time` (either stored form), counts rounded down. */
export function relativeTime(
  library: Dictionary['library'],
  time: string | null | undefined,
  now: number = Date.now(),
): string {
  const at = parseStoredTime(time);
  const diff = at === null ? 0 : now - at;
  if (diff < MINUTE) return library.justNow;
  if (diff < HOUR) {
    const count = Math.floor(diff / MINUTE);
    return fillPlaceholders(count === 1 ? library.minuteAgo : library.minutesAgo, { count });
  }
  if (diff < DAY) {
    const count = Math.floor(diff / HOUR);
    return fillPlaceholders(count === 1 ? library.hourAgo : library.hoursAgo, { count });
  }
  const count = Math.floor(diff / DAY);
  return count === 1 ? library.dayAgo : fillPlaceholders(library.daysAgo, { count });
}
