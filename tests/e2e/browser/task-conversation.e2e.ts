import { dictionaries } from '../../../web/i18n/dictionaries';
import { askFromHome as ask, expect, test } from './fixtures';
import { recordedRequests, resetStandin } from './standin';

test.beforeEach(resetStandin);

// The run client's texts follow the settings language, which a fresh profile leaves unset.
const progressTexts = (key: 'thinking' | 'thinkingHard') => new RegExp(`^(${Object.values(dictionaries).map((d) => d.common.progress[key].replace(/[.]/g, '\\.')).join('|')})$`);

test('the title is edited in place, shown in the left pane and kept after a reload', async ({ page }) => {
  await ask(page, 'Perovskite stability #scenario:direct-answer');
  await expect(page.getByText(/A direct answer about/)).toBeVisible();
  const pane = page.getByRole('complementary').first();
  const field = page.getByRole('textbox', { name: 'Click to edit title' });

  await page.getByTitle('Click to edit title').click();
  await field.fill('Perovskite notes');
  await field.press('Enter');
  await expect(page.getByTitle('Click to edit title')).toHaveText('Perovskite notes');
  await expect(pane.getByText('Perovskite notes')).toBeVisible();

  await page.getByTitle('Click to edit title').click();
  await field.fill('Thrown away');
  await field.press('Escape');
  await expect(page.getByTitle('Click to edit title')).toHaveText('Perovskite notes');

  await page.reload();
  await expect(page.getByTitle('Click to edit title')).toHaveText('Perovskite notes');
  await expect(pane.getByText('Perovskite notes')).toBeVisible();
  await expect(pane.getByText('Perovskite stability')).toHaveCount(0);
});

test('a finished tool row opens its details, and a copy button fills the clipboard', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await ask(page, 'Survey graphene batteries');
  await page.getByRole('button', { name: 'Start Execution' }).click();
  await expect(page.getByText('Done. I wrote')).toBeVisible();
  await page.getByRole('button', { name: /Show \d+ steps/ }).first().click();

  await page.getByRole('button', { name: /^Write\(/ }).first().click();
  const dialog = page.getByRole('dialog', { name: 'Write' });
  await expect(dialog.getByText('Info', { exact: true })).toBeVisible();
  await expect(dialog.getByText(/"file_path": ".*result\.md"/)).toBeVisible();
  await expect(dialog.getByRole('heading', { name: 'Output' })).toBeVisible();
  // Opened from an item of the conversation, it still dims the whole window.
  const viewport = page.viewportSize();
  expect(await page.getByTestId('dialog-backdrop').boundingBox()).toEqual({
    x: 0,
    y: 0,
    width: viewport?.width,
    height: viewport?.height,
  });
  await page.keyboard.press('Escape');
  await expect(dialog).toHaveCount(0);

  const message = page.locator('.text-message', { hasText: 'Done. I wrote' });
  await message.getByRole('button', { name: 'Copy' }).click();
  await expect(message.getByRole('button', { name: 'Copied' })).toBeVisible();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toContain('Done. I wrote');
  await expect(message.getByRole('button', { name: 'Copy' })).toBeVisible({ timeout: 5000 });
});

test('a permission request answered with Allow lets the run go on', async ({ page }) => {
  await ask(page, 'Tidy the folder #scenario:permission');
  await page.getByRole('button', { name: 'Start Execution' }).click();
  const card = page.getByRole('region', { name: 'Permission requested' });
  await expect(card.getByText('List the files of the working folder')).toBeVisible();
  await expect(card.getByText('Bash', { exact: true })).toBeVisible();
  await expect(page.locator('.progress-text')).toHaveText(progressTexts('thinking'));

  await card.getByRole('button', { name: 'Allow' }).click();
  // The note may arrive before or after the run's next tool use, so it shows as a group title (ticked once
  // the group is done) or a text.
  await expect(page.getByText(/^(✓ )?Permission granted\. Continuing\.\.\.$/).first()).toBeVisible();
  await expect(page.getByText('Permission granted; the command ran.')).toBeVisible();
  await expect(card).toHaveCount(0);
  const answer = (await recordedRequests()).find((r) => r.path === '/agent/permission');
  expect(answer?.body).toMatchObject({ approved: true, permissionId: expect.stringMatching(/^perm-/) });
});

test('a run shows the server progress text under the running indicator', async ({ page }) => {
  await ask(page, 'Long survey #scenario:slow');
  await page.getByRole('button', { name: 'Start Execution' }).click();
  await expect(page.locator('.progress-text')).toHaveText(progressTexts('thinkingHard'));
  await page.getByRole('button', { name: 'Stop' }).click();
  await expect(page.locator('.progress-text')).toHaveCount(0);
});

// A 1×1 PNG.
const PIXEL = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

test('an image sent with a request shows again as a thumbnail when the task is reopened', async ({ page }) => {
  await page.goto('/');
  await page.locator('input[type=file]').setInputFiles({ name: 'pixel.png', mimeType: 'image/png', buffer: PIXEL });
  const box = page.getByPlaceholder('Describe your research task...');
  await box.fill('Describe this picture');
  await box.press('Enter');
  await expect(page.getByText('Received 1 image(s) and 0 document(s).')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Send' })).toBeVisible();

  await page.reload();
  const thumbnail = page.locator('.user-bubble img[alt="pixel.png"]');
  await expect(thumbnail).toBeVisible();
  await expect(thumbnail).toHaveAttribute('src', /^data:image\/png;base64,/);
});

test('a run keeps the conversation at its end, and the round button brings it back there', async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 420 });
  await ask(page, 'Survey sodium batteries');
  await page.getByRole('button', { name: 'Start Execution' }).click();
  await expect(page.getByText('Done. I wrote')).toBeVisible();
  const conversation = page.locator('.conversation');
  const distance = () => conversation.evaluate((e) => e.scrollHeight - e.scrollTop - e.clientHeight);
  await expect.poll(distance).toBeLessThan(5);

  await page.getByRole('button', { name: /Show \d+ steps/ }).first().click();
  await conversation.evaluate((e) => e.scrollTo({ top: 0 }));
  const button = page.getByRole('button', { name: 'Scroll to bottom' });
  await button.click();
  await expect.poll(distance).toBeLessThan(5);
  await expect(button).toHaveCount(0);
});
