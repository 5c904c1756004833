import { expect, seedTasks, test } from './fixtures';

test('the left pane lists ten conversations, leads to the library and collapses', async ({ page }) => {
  await page.goto('/');
  const now = Date.now();
  await seedTasks(
    page,
    Array.from({ length: 11 }, (_, i) => ({ id: `t${i}`, prompt: `Conversation ${i}`, created_at: new Date(now - i * 60_000).toISOString() })),
  );
  const pane = page.getByRole('complementary');
  const list = pane.getByRole('region', { name: 'All Conversations' });
  await expect(list.getByRole('button', { name: /^Conversation \d+/ })).toHaveCount(10);
  await list.getByRole('link', { name: 'more...' }).click();
  await expect(page).toHaveURL('/library');
  await expect(page.getByText('11 chats with Claude')).toBeVisible();

  await list.getByRole('button', { name: /^Conversation 3/ }).click();
  await expect(page).toHaveURL('/task?taskId=t3');
  // The library stays on screen until the task page's code has loaded; the task page comes with a
  // left pane of its own, open.
  await expect(page.locator('.task-page')).toBeVisible();
  await expect(list.getByRole('button', { name: /^Conversation 3/ })).toHaveAttribute('aria-current', 'true');

  await pane.getByRole('button', { name: 'Vorendale', expanded: true }).click();
  await expect(list).toBeHidden();
  await pane.getByRole('button', { name: 'All Conversations' }).hover();
  await expect(page.getByRole('region', { name: 'All Conversations' }).getByRole('button', { name: /^Conversation 0/ })).toBeVisible();
  await pane.getByRole('link', { name: 'Skills' }).click();
  await expect(page).toHaveURL('/skills');
  await expect(page.getByRole('region', { name: 'All Conversations' })).toBeVisible();
});

test('on a narrow window the task header folds and unfolds the left pane', async ({ page }) => {
  await page.goto('/');
  await seedTasks(page, [{ id: 'n1', prompt: 'Narrow window task', created_at: new Date().toISOString() }]);
  await page.goto('/task?taskId=n1');
  const header = page.locator('.task-header');
  const fold = header.getByRole('button', { name: 'Vorendale' });
  await expect(fold).toBeHidden();

  await page.setViewportSize({ width: 700, height: 700 });
  await expect(fold).toHaveAttribute('aria-expanded', 'true');
  await fold.click();
  await expect(page.getByRole('complementary').first().getByRole('region', { name: 'All Conversations' })).toBeHidden();
  await expect(fold).toHaveAttribute('aria-expanded', 'false');
});
