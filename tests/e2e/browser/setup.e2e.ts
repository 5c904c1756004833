import { expect, test } from './fixtures';
import { STANDIN_URL } from './standin';

const missingAgent = {
  success: true,
  claudeCode: false,
  allRequiredInstalled: false,
  dependencies: [
    { id: 'claude-code', name: 'Claude Code', description: 'The coding agent', required: true, installed: false },
    { id: 'python3', name: 'Python 3', description: 'Runs skill scripts', required: false, installed: true, version: '3.11.2' },
  ],
};

test('the setup page appears when the environment check fails and its skip lets the page through', async ({ page, request }) => {
  for (let i = 0; i < 2; i++) {
    const queued = await request.post(`${STANDIN_URL}/__test/script`, { data: { endpoint: '/health/dependencies', json: missingAgent } });
    expect(queued.ok()).toBe(true);
  }
  await page.goto('/');
  await expect(page.getByRole('heading', { name: 'Welcome to Vorendale' })).toBeVisible();
  await expect(page.getByText('Claude Code')).toBeVisible();
  await expect(page.getByText('Version: 3.11.2')).toBeVisible();
  await page.getByRole('button', { name: 'Claude Code' }).click();
  await expect(page.getByText('npm install -g @anthropic-ai/claude-code')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Install required tools' })).toBeDisabled();

  await page.getByRole('button', { name: 'Skip for now' }).click();
  await expect(page.getByRole('link', { name: 'New Conversation' })).toBeVisible();
});

test.describe('with the local API server down and nobody signed in', () => {
  test.use({ signedIn: false });

  test('the setup page comes first and its Retry and Skip work; the sign-in dialog follows the skip', async ({ page }) => {
    await page.route('http://localhost:2620/**', (route) => route.abort());
    await page.goto('/');
    const unreachable = page.getByRole('alert').filter({ hasText: 'Failed to fetch' });
    await expect(unreachable).toBeVisible({ timeout: 20_000 });
    await expect(page.getByRole('dialog')).toHaveCount(0);

    await page.getByRole('button', { name: 'Retry' }).click();
    await expect(page.getByRole('status')).toContainText('/5)');
    await expect(unreachable).toBeVisible({ timeout: 20_000 });

    await page.getByRole('button', { name: 'Skip for now' }).click();
    await expect(page.getByRole('dialog', { name: '欢迎回来' })).toBeVisible();
  });
});
