import { defaultSettings } from '../../settings/defaults';
import type { Settings } from '../../settings/types';
import { diagnosticsFileName } from '../../service/debug';
import { MIB, withDebugLogging, withDuration, withMaxSize } from './workspaceRules';

const NOW = Date.parse('2026-03-27T08:05:09.123Z');
const base: Settings = { ...defaultSettings(), loggingDebugDurationHours: 72 };

describe('workspace logging rules', () => {
  it('sets and clears the expiry with the switch and the duration', () => {
    const on = withDebugLogging(base, true, NOW);
    expect(on).toMatchObject({ loggingDebugEnabled: true, loggingDebugExpiresAt: '2026-03-30T08:05:09.123Z' });
    expect(withDuration(on, 0, NOW)).toMatchObject({ loggingDebugDurationHours: 0, loggingDebugExpiresAt: null });
    expect(withDebugLogging(on, false, NOW)).toMatchObject({ loggingDebugEnabled: false, loggingDebugExpiresAt: null });
    const off = { ...base, loggingDebugExpiresAt: 'kept' };
    expect(withDuration(off, 24, NOW).loggingDebugExpiresAt).toBe('kept');
  });

  it.each([
    ['1000', 500],
    ['', 100],
    ['0', 100],
    ['abc', 100],
    ['5', 20],
    ['64', 64],
  ])('a size entry of "%s" stores %i MiB', (entry, mib) => {
    expect(withMaxSize(base, entry).loggingDebugMaxBytes).toBe(mib * MIB);
  });

  it('names the diagnostics file after the UTC time', () => {
    expect(diagnosticsFileName(new Date(NOW))).toBe('vorendale-diagnostics-2026-03-27-08-05-09.json');
  });
});
