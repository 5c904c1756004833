import { expect, test } from './fixtures';

test('the built page boots in browser mode without a content security policy violation', async ({ page }) => {
  await page.goto('/');
  await expect(page.getByRole('heading', { name: 'What can I do for you?', level: 1 })).toBeVisible();
  await expect(page.getByRole('link', { name: 'New Conversation' })).toBeVisible();
  await expect(page).toHaveTitle('Vorendale');
  await expect(page.locator('html')).toHaveAttribute('lang', 'en-US');
  const logo = page.getByRole('complementary').getByRole('img', { name: 'Halvenor' }).first();
  await expect(logo).toHaveAttribute('src', '/app-icon.png');
  await expect.poll(() => logo.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0)).toBe(true);
});

test('the client configuration and default prompt documents are served with the page', async ({ request }) => {
  const config = await (await request.get('/client-config.json')).json();
  expect(config).toMatchObject({ clientApp: 'vorendale', logoPath: '/app-icon.png', qrCodePath: '' });
  for (const path of ['/client-defaults/SOUL.md', '/client-defaults/AGENTS.md', '/client-assets/dunmoral/app-icon.png']) {
    expect((await request.get(path)).status(), path).toBe(200);
  }
});

test('an unknown route shows the error page and Back to Home returns', async ({ page }) => {
  await page.goto('/no/such/page');
  await expect(page.getByRole('heading', { name: 'Application Error' })).toBeVisible();
  await expect(page.getByText('404 Not Found')).toBeVisible();
  await page.getByRole('link', { name: 'Back to Home' }).click();
  await expect(page).toHaveURL('/');
  await expect(page.getByRole('heading', { name: 'What can I do for you?', level: 1 })).toBeVisible();
});
