import { expect, test } from '@playwright/test';

test('the built page boots without a content security policy violation', async ({ page }) => {
  const violations: string[] = [];
  page.on('console', (msg) => {
    if (msg.type() === 'error' && /Content Security Policy/i.test(msg.text())) violations.push(msg.text());
  });
  await page.goto('/');
  await expect(page.getByRole('heading', { name: 'Vorendale' })).toBeVisible();
  expect(violations).toEqual([]);
});
