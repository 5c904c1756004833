import { describe, expect, it } from 'vitest';
import { ruleA, ruleB, ruleC } from './failureText';

const INVALID = 'invalid package';

describe('failure texts', () => {
  it.each<[string, unknown, string, string, string]>([
    // name, failure, rule A, rule B, rule C
    ['a command text', 'Skill not found: x', 'Skill not found: x', 'Skill not found: x', 'fallback'],
    ['a blank text', '   ', 'fallback', 'fallback', 'fallback'],
    ['an error object', new Error('boom'), 'boom', 'boom', 'boom'],
    ['an error without message', new Error(''), 'fallback', 'fallback', 'fallback'],
    ['an object with message', { message: 'from object' }, 'from object', 'from object', 'fallback'],
    ['an object with error only', { error: 'from error' }, 'fallback', 'from error', 'fallback'],
    ['nothing', undefined, 'fallback', 'fallback', 'fallback'],
    [
      'no skill root',
      'Failed: Unable to locate a valid skill root in /tmp/x.zip',
      'Failed: Unable to locate a valid skill root in /tmp/x.zip',
      INVALID,
      'fallback',
    ],
  ])('%s', (_name, failure, a, b, c) => {
    expect(ruleA(failure, 'fallback')).toBe(a);
    expect(ruleB(failure, 'fallback', INVALID)).toBe(b);
    expect(ruleC(failure, 'fallback')).toBe(c);
  });
});
