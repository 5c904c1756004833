// The logging settings rules of the workspace page, as pure functions of the settings.
import type { Settings } from '../../settings/types';

export const MIB = 1048576;
export const DURATION_OPTIONS = [
  { label: '24h', hours: 24 },
  { label: '72h', hours: 72 },
  { label: '7d', hours: 168 },
  { label: 'Manual', hours: 0 },
] as const;

const expiryAfter = (hours: number, now: number) => (hours > 0 ? new Date(now + hours * 3600_000).toISOString() : null);

export function withDebugLogging(settings: Settings, enabled: boolean, now: number = Date.now()): Settings {
  return enabled
    ? {
        ...settings,
        loggingDebugEnabled: true,
        loggingDebugExpiresAt: expiryAfter(settings.loggingDebugDurationHours, now),
      }
    : { ...settings, loggingDebugEnabled: false, loggingDebugExpiresAt: null };
}

export function withDuration(settings: Settings, hours: number, now: number = Date.now()): Settings {
  const next = { ...settings, loggingDebugDurationHours: hours };
  return settings.loggingDebugEnabled ? { ...next, loggingDebugExpiresAt: expiryAfter(hours, now) } : next;
}

/** A size entry in MiB, clamped to 20..500; empty, zero or non-numeric counts as 100. */
export function withMaxSize(settings: Settings, entry: string): Settings {
  const value = Number(entry);
  const mib = entry.trim() === '' || !Number.isFinite(value) || value === 0 ? 100 : Math.min(500, Math.max(20, value));
  return { ...settings, loggingDebugMaxBytes: mib * MIB };
}
