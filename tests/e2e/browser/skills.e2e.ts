import { expect, test } from './fixtures';
import { resetStandin, STANDIN_URL } from './standin';

// The browser has no shell, so the installed view lists nothing; the catalogue comes from the stand-in's
// account relay, scripted per request.
const catalogue = [
  {
    id: 1,
    skill_code: 'paper-reader',
    name: 'Paper Reader',
    description: 'Reads PDF papers',
    version: '1.2.0',
    tags: ['pdf', 'research', 'read', 'extra'],
    package_url: 'https://example.test/paper.zip',
  },
  {
    id: 2,
    skill_code: 'chart-maker',
    name: 'Chart Maker',
    description: 'Draws figures',
    version: '',
    tags: [],
    package_url: '',
  },
  {
    id: 3,
    skill_code: 'mailer',
    name: 'Mailer',
    description: 'Sends summaries by mail',
    version: '0.1',
    tags: [],
    meta: { signed_package_url: 'https://example.test/mailer.zip' },
  },
];

async function scriptCatalogue(reply: { status?: number; json: unknown }) {
  const response = await fetch(`${STANDIN_URL}/__test/script`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ endpoint: '/tarnwick/skills/available', ...reply }),
  });
  expect(response.ok).toBe(true);
}

test.beforeEach(async ({ page }) => {
  await resetStandin();
  await page.goto('/skills');
  // The installed view loads first (and asks for the catalogue once itself), after the environment check.
  await expect(page.getByText('暂无结果')).toBeVisible({ timeout: 30_000 });
});

test('the installed view lists nothing and shows no error outside the desktop shell', async ({ page }) => {
  await expect(page.getByRole('heading', { name: 'Skills' })).toBeVisible();
  await expect(page.getByRole('tab', { name: 'Installed' })).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByTestId('skills-count')).toHaveText('0 / 0');
  await expect(page.getByRole('alert')).toHaveCount(0);
});

test('the repository lists the catalogue, searches it and offers install only with a package', async ({ page }) => {
  await scriptCatalogue({
    json: { code: 0, message: 'ok', data: { skills: catalogue } },
  });
  await page.getByRole('tab', { name: 'Skill Repository' }).click();
  await expect(page.getByRole('article')).toHaveCount(3);
  await expect(page.getByTestId('hub-count')).toHaveText('3 / 3');
  const chart = page.getByRole('article', { name: 'Chart Maker' });
  await expect(chart.getByRole('button', { name: '安装' })).toBeDisabled();
  await expect(chart.getByText('Version unavailable')).toBeVisible();
  await expect(page.getByRole('article', { name: 'Mailer' }).getByRole('button', { name: '安装' })).toBeEnabled();
  await expect(page.getByRole('article', { name: 'Paper Reader' }).getByText('extra')).toHaveCount(0);

  const search = page.getByPlaceholder('Search Skill Repository');
  for (const [text, name] of [
    ['paper r', 'Paper Reader'],
    ['CHART-MAKER', 'Chart Maker'],
    ['by mail', 'Mailer'],
  ]) {
    await search.fill(text);
    await expect(page.getByRole('article')).toHaveCount(1);
    await expect(page.getByRole('article', { name })).toBeVisible();
    await expect(page.getByTestId('hub-count')).toHaveText('1 / 3');
  }
  await search.fill('nothing like it');
  await expect(page.getByText('No skills match your search')).toBeVisible();

  await search.fill('');
  await page.getByRole('article', { name: 'Paper Reader' }).click();
  const detail = page.getByRole('dialog', { name: 'Paper Reader' });
  await expect(detail.getByText('这里展示的是技能仓库元数据介绍，不是 SKILL.md 正文。')).toBeVisible();
  await expect(detail.getByText('paper-reader')).toBeVisible();
});

test('a failing catalogue shows the repository error', async ({ page }) => {
  await scriptCatalogue({ status: 500, json: { error: 'boom' } });
  await page.getByRole('tab', { name: 'Skill Repository' }).click();
  await expect(page.getByRole('alert')).toHaveText('Failed to load the Skill repository. Please try again.');
  await expect(page.getByText('No skills match your search')).toBeVisible();
});

test('the skills switch is saved and kept over a reload', async ({ page }) => {
  await page.getByRole('tab', { name: 'Settings' }).click();
  const toggle = page.getByRole('switch', { name: 'Skills' });
  await expect(toggle).toBeChecked();
  await expect(page.getByText('Enabled', { exact: true })).toBeVisible();
  await toggle.click();
  await expect(page.getByText('Disabled', { exact: true })).toBeVisible();
  await page.reload();
  await page.getByRole('tab', { name: 'Settings' }).click();
  await expect(page.getByRole('switch', { name: 'Skills' })).not.toBeChecked();
});
