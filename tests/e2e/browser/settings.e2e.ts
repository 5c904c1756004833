import { expect, test } from './fixtures';

const categories = ['Account', 'General', 'Decision Principles', 'Working Style', 'Workspace', 'Model', 'MCP', 'Skills', 'Data', 'About'];

test('the settings dialog opens each category', async ({ page }) => {
  await page.goto('/');
  await page.getByRole('button', { name: 'Settings' }).click();
  const dialog = page.getByRole('dialog', { name: 'Settings' });
  await expect(dialog.getByRole('region', { name: 'Account' })).toBeVisible();
  for (const label of categories) {
    await dialog.getByRole('button', { name: label, exact: true }).click();
    await expect(dialog.getByRole('heading', { name: label, exact: true })).toBeVisible();
  }
  await page.keyboard.press('Escape');
  await expect(dialog).toBeHidden();
});

test('switching to 简体中文 changes the language attribute and title and survives a reload', async ({ page }) => {
  await page.goto('/');
  await page.getByRole('button', { name: 'Settings' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'General', exact: true }).click();
  await page.getByRole('combobox', { name: 'Language' }).selectOption({ label: '简体中文' });
  await expect(page.locator('html')).toHaveAttribute('lang', 'zh-CN');
  await expect(page).toHaveTitle('砚澜');
  await expect(page.getByRole('combobox', { name: '语言' })).toHaveValue('zh-CN');
  await page.reload();
  await expect(page.locator('html')).toHaveAttribute('lang', 'zh-CN');
  await expect(page).toHaveTitle('砚澜');
  await expect(page.getByRole('link', { name: '新对话' })).toBeVisible();
});
