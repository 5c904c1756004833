import { expect, test } from './fixtures';
import { recordedRequests, STANDIN_URL } from './standin';

test.beforeEach(async () => {
  await fetch(`${STANDIN_URL}/__test/reset`, { method: 'POST' });
});

const lastRequest = async (path: string) => (await recordedRequests()).filter((r) => r.path === path).at(-1);

test('a slash lists the tool servers, and a picked one goes out as a preference line', async ({ page }) => {
  await page.goto('/');
  const box = page.getByPlaceholder('Describe your research task...');
  await box.pressSequentially('/');
  const list = page.getByRole('listbox', { name: 'Slash Commands' });
  await expect(list.getByRole('option', { name: /^\/vorendale_duckduckgo/ })).toBeVisible();
  await expect(list.getByRole('option', { name: /^\/vorendale_zotero\b/ })).toBeVisible();
  await expect(list.getByRole('option', { name: /^\/sandbox/ })).toHaveCount(0);
  await expect(page.getByText(`${await list.getByRole('option').count()} results`)).toBeVisible();

  await box.pressSequentially('pubm');
  await expect(list.getByRole('option')).toHaveCount(1);
  await expect(page.getByText('1 result', { exact: true })).toBeVisible();
  await box.press('Enter');
  await expect(box).toHaveValue('/vorendale_pubmed ');
  await expect(list).toHaveCount(0);

  await box.pressSequentially('find   recent trials #scenario:direct-answer');
  await box.press('Enter');
  await expect(page.getByText('A direct answer about')).toBeVisible();
  expect((await lastRequest('/agent/plan'))?.body.prompt).toBe('请优先使用 MCP 工具 `vorendale_pubmed` 处理以下请求。\n\nfind recent trials #scenario:direct-answer');
});

test('the chosen model goes with the runs and becomes the default of the next box', async ({ page }) => {
  await page.goto('/');
  await page.getByRole('button', { name: 'Select model...' }).click();
  await page.getByRole('option', { name: /standin-writer/ }).click();
  const writer = page.getByRole('button', { name: 'Vorendale stand-in / standin-writer' });
  await expect(writer).toBeVisible();

  const box = page.getByPlaceholder('Describe your research task...');
  await box.fill('Short note #scenario:direct-answer');
  await box.press('Enter');
  await expect(page.getByText('A direct answer about Short note.')).toBeVisible();
  expect((await lastRequest('/agent/plan'))?.body.genTextConfig).toMatchObject({ provider: 'Vorendale stand-in', model: 'standin-writer' });

  // The task view's box starts at the model the task was launched with; a new choice goes with the next turn.
  await expect(writer).toBeEnabled();
  await writer.click();
  await page.getByRole('option', { name: /claude-sonnet-4-5/ }).click();
  const sonnet = page.getByRole('button', { name: 'Vorendale stand-in / claude-sonnet-4-5' });
  await page.getByPlaceholder('Reply...').fill('Keep going #scenario:slow');
  await page.getByPlaceholder('Reply...').press('Enter');
  await expect(page.getByRole('button', { name: 'Stop' })).toBeVisible();
  await expect(sonnet).toBeDisabled();
  await expect.poll(async () => (await lastRequest('/agent'))?.body.genTextConfig).toMatchObject({ model: 'claude-sonnet-4-5' });
  await page.getByRole('button', { name: 'Stop' }).click();
  await expect(sonnet).toBeEnabled();

  await page.getByRole('link', { name: 'New Conversation' }).click();
  await expect(page.getByRole('button', { name: 'Vorendale stand-in / claude-sonnet-4-5' })).toBeVisible();
  await page.reload();
  await expect(page.getByRole('button', { name: 'Vorendale stand-in / claude-sonnet-4-5' })).toBeVisible();
});

test('the text area grows with its text up to its limit and scrolls beyond', async ({ page }) => {
  await page.goto('/');
  const box = page.getByPlaceholder('Describe your research task...');
  const size = () => box.evaluate((el) => ({ height: el.getBoundingClientRect().height, overflow: getComputedStyle(el).overflowY }));
  await expect.poll(size).toEqual({ height: 56, overflow: 'hidden' });
  await box.fill(Array.from({ length: 5 }, (_, i) => `line ${i}`).join('\n'));
  const five = await size();
  expect(five.height).toBeGreaterThan(56);
  expect(five.height).toBeLessThan(200);
  await box.fill(Array.from({ length: 40 }, (_, i) => `line ${i}`).join('\n'));
  await expect.poll(size).toEqual({ height: 200, overflow: 'auto' });
  await box.fill('');
  await expect.poll(size).toEqual({ height: 56, overflow: 'hidden' });
});
