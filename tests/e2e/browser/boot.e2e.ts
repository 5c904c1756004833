import { expect, test } from './fixtures';

test('the built page boots in browser mode without a content security policy violation', async ({ page }) => {
  await page.goto('/');
  await expect(page.getByRole('heading', { name: 'Vorendale', level: 1 })).toBeVisible();
  await expect(page.getByRole('link', { name: 'New Conversation' })).toBeVisible();
  await expect(page).toHaveTitle('Vorendale');
  await expect(page.locator('html')).toHaveAttribute('lang', 'en-US');
});

test('an unknown route shows the error page and Back to Home returns', async ({ page }) => {
  await page.goto('/no/such/page');
  await expect(page.getByRole('heading', { name: 'Application Error' })).toBeVisible();
  await expect(page.getByText('404 Not Found')).toBeVisible();
  await page.getByRole('link', { name: 'Back to Home' }).click();
  await expect(page).toHaveURL('/');
  await expect(page.getByRole('heading', { name: 'Vorendale', level: 1 })).toBeVisible();
});
