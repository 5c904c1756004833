import { expect, seedTasks, test } from './fixtures';

test('the library lists, searches and renames seeded conversations', async ({ page }) => {
  await page.goto('/library');
  await expect(page.getByText('No chats yet')).toBeVisible();
  const now = Date.now();
  await seedTasks(page, [
    { id: 't1', prompt: 'Survey of graphene papers', created_at: new Date(now - 3 * 3600_000).toISOString() },
    { id: 't2', prompt: 'Design a poster', created_at: new Date(now - 60_000).toISOString(), pinned: true },
    { id: 't3', prompt: 'Graphene slides', created_at: new Date(now - 50 * 3600_000).toISOString() },
  ]);
  const list = page.getByRole('main').getByRole('list');
  await expect(page.getByText('3 chats with Claude')).toBeVisible();
  await expect(list.getByRole('button')).toHaveCount(6);
  await expect(list.getByRole('listitem').first()).toContainText('Design a poster');
  await expect(list.getByRole('listitem').nth(2)).toContainText('Last message 2 days ago');

  await page.getByRole('searchbox').fill('GRAPHENE');
  await expect(page.getByText('2 chats with Claude')).toBeVisible();
  await page.getByRole('searchbox').fill('poster');
  await expect(page.getByText('1 chat with Claude')).toBeVisible();

  await list.getByRole('button', { name: 'more...', exact: true }).click();
  await page.getByRole('menuitem', { name: 'Rename title' }).click();
  const field = list.getByRole('textbox');
  await field.fill('  Conference poster  ');
  await field.press('Enter');
  await page.getByRole('searchbox').fill('');
  await expect(list.getByText('Conference poster')).toBeVisible();
  await page.reload();
  await expect(page.getByRole('main').getByText('Conference poster')).toBeVisible();
  await expect(page.getByRole('complementary').getByText('Conference poster')).toBeVisible();
});

test('a library of many conversations reads its rows as the list scrolls, and still searches and opens', async ({
  page,
}) => {
  await page.goto('/library');
  const now = Date.now();
  await seedTasks(
    page,
    Array.from({ length: 180 }, (_, i) => ({
      id: `m${i}`,
      prompt: `Study ${String(i).padStart(3, '0')}`,
      created_at: new Date(now - i * 60_000).toISOString(),
    })),
  );
  const list = page.getByRole('main').getByRole('list');
  await expect(page.getByText('180 chats with Claude')).toBeVisible();
  await expect(list.getByRole('listitem').first()).toContainText('Study 000');
  await expect(page.getByRole('complementary').getByText('Study 009')).toBeVisible();
  // The oldest row appears once the list has been scrolled to its end, each row once.
  const rows = page.locator('.library-page .library-row');
  for (let shown = 0; shown < 180; shown = await rows.count()) {
    await rows.last().scrollIntoViewIfNeeded();
    await expect(rows).not.toHaveCount(shown);
  }
  await expect(rows.last()).toContainText('Study 179');
  await expect(rows.filter({ hasText: 'Study 100' })).toHaveCount(1);

  await page.getByRole('searchbox').fill('study 17');
  await expect(page.getByText('10 chats with Claude')).toBeVisible();
  await rows.filter({ hasText: 'Study 175' }).click();
  await expect(page).toHaveURL(/\/task\?taskId=m175$/);
});
