// The content security policy in Chromium, as the browser tests serve the built page: the table of
// rows the real window runs too. Its violations are the point here, so the suite's own fixture that
// fails on any violation is not used.
import { expect, test } from '@playwright/test';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

test('the policy refuses 127.0.0.1 and outside hosts, and lets localhost, blob frames and blob media in', async ({ page }, testInfo) => {
  test.setTimeout(120_000);
  const rows = readFileSync(join(testInfo.project.testDir, '../csp_rows.js'), 'utf8');
  await page.goto('/');
  const result = await page.evaluate(`${rows}\ncspRows(2620)`);
  expect(result).toEqual({ rows: 11, failures: [] });
});
