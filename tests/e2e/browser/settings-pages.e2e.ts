import type { Page } from '@playwright/test';
import { expect, test } from './fixtures';
import { recordedRequests, resetStandin, STANDIN_URL } from './standin';

const MAC = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';
const PACKAGE_URL = 'https://releases.pellucast.com/vorendale/desktop-release/Vorendale-1.7.0.dmg';

/** Queues the account service's next answer about the latest release. */
async function scriptRelease(version: string) {
  const record = { package_version: version, package_name: `Vorendale-${version}.dmg`, package_size: 204800, package_download_url: PACKAGE_URL };
  const reply = await fetch(`${STANDIN_URL}/__test/script`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ endpoint: '/tarnwick/package-release/latest', json: { code: 0, message: 'ok', data: { record } } }),
  });
  if (!reply.ok) throw new Error(`/__test/script: HTTP ${reply.status}`);
}

async function openSettings(page: Page, category: string) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Settings' }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('button', { name: category, exact: true }).click();
  return settings;
}

/** Every address outside the machine answers with a small page, so popups load offline. */
async function answerOutsideAddresses(page: Page) {
  await page.context().route(/^https:\/\//, (route) => route.fulfill({ contentType: 'text/html', body: '<p>outside</p>' }));
}

test.beforeEach(async () => {
  await resetStandin();
});

test('on Linux About offers the download page instead of a package', async ({ page }) => {
  await answerOutsideAddresses(page);
  const settings = await openSettings(page, 'About');
  const popup = page.waitForEvent('popup');
  await settings.getByRole('button', { name: 'Upgrade' }).click();
  const opened = await popup;
  await opened.waitForLoadState();
  expect(opened.url()).toContain('utm_source=vorendale_desktop');
  expect((await recordedRequests()).filter((r) => r.path.includes('package-release'))).toEqual([]);
});

test.describe('on macOS', () => {
  test.use({ userAgent: MAC });

  test('a two-part release version fails the check', async ({ page }) => {
    await scriptRelease('1.7');
    const settings = await openSettings(page, 'About');
    await expect(settings.getByRole('button', { name: 'Check failed, retry' })).toBeVisible();
    await expect(settings.getByText('Invalid semantic version')).toBeVisible();
  });

  test('a newer release is asked once, shows its size and opens its address', async ({ page }) => {
    await answerOutsideAddresses(page);
    await scriptRelease('1.7.0');
    const asked: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/tarnwick/package-release/latest')) asked.push(r.url());
    });
    const settings = await openSettings(page, 'About');
    const button = settings.getByRole('button', { name: 'Download latest version' });
    await expect(button).toBeVisible();
    // The account status, the target and the version each start a check; they share one request.
    expect(asked).toEqual([`${STANDIN_URL}/tarnwick/package-release/latest?platform=macos&arch=x64`]);
    await expect(settings.getByText('Latest version: 1.7.0')).toBeVisible();

    await button.click();
    const dialog = page.getByRole('dialog', { name: 'Download Update' });
    await expect(dialog.getByText('200 MB')).toBeVisible();
    const popup = page.waitForEvent('popup');
    await dialog.getByRole('button', { name: 'Download Now' }).click();
    const opened = await popup;
    await opened.waitForLoadState();
    expect(opened.url()).toBe(PACKAGE_URL);
    await expect(dialog).toBeHidden();
    await expect(button).toBeEnabled();
    await button.click();
    await expect(page.getByRole('dialog', { name: 'Download Update' })).toBeVisible();
    expect(asked).toHaveLength(1);
  });
});

test('"Edit with AI" starts a run that carries the work order', async ({ page }) => {
  const settings = await openSettings(page, 'Decision Principles');
  await expect(settings.getByTestId('current-industry')).toHaveText('academic');
  await settings.getByRole('button', { name: 'Edit with AI' }).click();
  const dialog = page.getByRole('dialog', { name: 'Edit this document with AI' });
  await dialog.getByRole('textbox').fill('把边界规则写得更明确');
  await dialog.getByRole('button', { name: 'Start Editing' }).click();
  await expect(page).toHaveURL(/\/task\?taskId=[0-9a-z]{10}-task-01$/);
  await expect(page.getByRole('dialog', { name: 'Settings' })).toBeHidden();
  await expect
    .poll(async () => (await recordedRequests()).filter((r) => r.method === 'POST' && r.path === '/agent').length)
    .toBe(1);
  const run = (await recordedRequests()).find((r) => r.method === 'POST' && r.path === '/agent')!;
  expect(String(run.body.prompt)).toContain('请根据随附的“决策原则修改任务单”');
  const [document] = run.body.documents as { name: string; data: string }[];
  expect(document.name).toBe('决策原则修改任务单.md');
  const text = Buffer.from(document.data.split(',')[1], 'base64').toString('utf8');
  expect(text).toContain('## 修改要求\n把边界规则写得更明确\n');
  expect(text).toContain('- 文档名称：SOUL.md');
});
