import { expect, test } from './fixtures';

test('the workspace page clears and exports the diagnostics and keeps the debug switch', async ({ page }) => {
  await page.goto('/');
  await page.getByRole('button', { name: 'Settings' }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('button', { name: 'Workspace', exact: true }).click();

  await settings.getByRole('button', { name: 'Clear logs' }).click();
  await expect(settings.getByRole('status')).toHaveText('Logs cleared');

  const download = page.waitForEvent('download');
  await settings.getByRole('button', { name: 'Export diagnostics' }).click();
  expect((await download).suggestedFilename()).toMatch(/^vorendale-diagnostics-\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.json$/);
  await expect(settings.getByRole('status')).toHaveText('Diagnostics exported');

  await settings.getByRole('switch', { name: 'Debug logging' }).check();
  await settings.getByRole('combobox', { name: 'Duration' }).selectOption({ label: 'Manual' });
  await expect(settings.getByText('Until switched off')).toBeVisible();
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('vorendale_settings') ?? '{}'));
  expect(stored).toMatchObject({ loggingDebugEnabled: true, loggingDebugDurationHours: 0, loggingDebugExpiresAt: null });
});
