import { describe, expect, it } from 'vitest';
import { buildSessionId, extensionOf, readTaskId, safeFileName, slugifyPrompt, taskRoute } from './taskIds';

describe('slugifyPrompt', () => {
  it.each([
    ['帮我写一个网站', 'website'],
    ['Create a sales dashboard for quarterly data analysis', 'sales-dashboard-quarterly-data-analysis'],
    ['数据库优化', 'data-optimize'],
    ['重做', 'do'],
    ['你好', 'task'],
    ['a b c d e', 'a-b-c-d'],
    ['the of and to in', 'the-of-and-to'],
    [
      'Literature review transformer models protein structure prediction',
      'literature-review-transformer-models-protein',
    ],
  ])('%s → %s', (prompt, slug) => {
    expect(slugifyPrompt(prompt)).toBe(slug);
  });
});

describe('identifiers', () => {
  it('builds a session id from the local time and the slug', () => {
    expect(buildSessionId('数据库优化', new Date(2026, 0, 2, 3, 4, 5))).toBe('20260102030405_data-optimize');
    expect(buildSessionId('x', new Date(2026, 11, 31, 23, 59, 9))).toMatch(/^\d{14}_x$/);
  });

  it('round-trips a task id through the route', () => {
    const route = taskRoute('a b&c');
    expect(readTaskId(route.slice(route.indexOf('?')))).toBe('a b&c');
    expect(readTaskId('?other=1')).toBeUndefined();
  });

  it.each([
    ['a/b\\c.txt', 'a_b_c.txt'],
    ['..', 'F'],
    ['.', 'F'],
    ['  ', 'F'],
    ['/', '_'],
    ['../../etc/passwd', '.._.._etc_passwd'],
  ])('safe file name of %j is %j', (name, safe) => {
    expect(safeFileName(name, () => 'F')).toBe(safe);
  });

  it.each([
    ['report.final.pdf', '.pdf'],
    ['.env', ''],
    ['README', ''],
  ])('extension of %s', (name, ext) => {
    expect(extensionOf(name)).toBe(ext);
  });
});
