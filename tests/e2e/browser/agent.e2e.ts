import type { Page } from '@playwright/test';
import { askFromHome as ask, expect, openTask, test } from './fixtures';
import { recordedRequests, resetStandin, scriptReply } from './standin';

test.beforeEach(resetStandin);

test('a request is planned, approved, carried out, recorded and reopened', async ({ page }) => {
  await ask(page, 'Survey graphene batteries');
  await expect(page.getByRole('region', { name: 'Execution Plan' })).toBeVisible();
  await expect(page.getByText('Write the result files')).toBeVisible();
  await page.getByRole('button', { name: 'Start Execution' }).click();
  await expect(page.getByText('Done. I wrote')).toBeVisible();
  await page.getByRole('button', { name: /Show \d+ steps/ }).first().click();
  await expect(page.getByText('File created successfully').first()).toBeVisible();
  await expect(page.getByTestId('artifact-list').getByText('result.md')).toBeVisible();
  const pane = page.getByRole('complementary').first();
  await expect(pane.getByText('Survey graphene batteries')).toBeVisible();

  const paths = (await recordedRequests()).map((r) => r.path);
  expect(paths.filter((p) => p.startsWith('/agent'))).toEqual(['/agent/plan', '/agent/execute']);

  await page.goto('/');
  await page.getByRole('complementary').first().getByText('Survey graphene batteries').click();
  await expect(page.getByText('Done. I wrote')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Start Execution' })).toHaveCount(0);
});

test.describe('with an account that has no text model', () => {
  test.use({ textModels: false });

  test('a missing model shows its text and the settings link', async ({ page }) => {
    await ask(page, 'Anything at all');
    await expect(page.getByText('AI model not configured.')).toBeVisible();
    await page.getByRole('button', { name: 'Configure Model' }).click();
    await expect(page.getByRole('dialog')).toBeVisible();
    expect((await recordedRequests()).filter((r) => r.path.startsWith('/agent'))).toEqual([]);
  });
});

test('a question answered in the view goes out with the next turn, and stop ends a run', async ({ page }) => {
  await ask(page, 'Make a summary #scenario:ask-question');
  await page.getByRole('button', { name: 'Start Execution' }).click();
  await expect(page.getByText('Which format should the result have?')).toBeVisible();
  await page.getByRole('button', { name: /Markdown/ }).click();
  await page.getByRole('button', { name: 'Submit' }).click();
  await expect(page.getByText('Conversation:')).toBeVisible();
  const followUp = (await recordedRequests()).filter((r) => r.path === '/agent').at(-1);
  expect(followUp?.body.prompt).toBe('Which format should the result have?: Markdown');

  await expect(page.getByRole('button', { name: 'Send' })).toBeVisible();
  await page.getByPlaceholder('Reply...').fill('Keep going #scenario:slow');
  await page.getByPlaceholder('Reply...').press('Enter');
  await expect(page.getByText(/^Conversation: \d+ messages$/)).toHaveCount(2);
  await page.getByRole('button', { name: 'Stop' }).click();
  await expect(page.getByRole('button', { name: 'Send' })).toBeVisible();
  await expect.poll(async () => (await recordedRequests()).some((r) => r.path.startsWith('/agent/stop/'))).toBe(true);
});

test('a run left for another task goes on in the background and is taken back on reopening', async ({ page }) => {
  await ask(page, 'Long survey #scenario:slow');
  await page.getByRole('button', { name: 'Start Execution' }).click();
  await expect(page.getByRole('button', { name: 'Stop' })).toBeVisible();

  await page.getByRole('link', { name: 'New Conversation' }).click();
  const pane = page.getByRole('complementary').first();
  await expect(pane.getByTestId('running-dot')).toHaveCount(1);
  const box = page.getByPlaceholder('Describe your research task...');
  await box.fill('Short note #scenario:direct-answer');
  await box.press('Enter');
  await expect(page.getByText('A direct answer about Short note.')).toBeVisible();

  await pane.getByText('Long survey #scenario:slow').click();
  await expect(page.getByText('A direct answer about')).toHaveCount(0);
  await page.getByRole('button', { name: 'Stop' }).click();
  await expect(page.getByRole('button', { name: 'Send' })).toBeVisible();
  await expect.poll(async () => (await recordedRequests()).some((r) => r.path.startsWith('/agent/stop/'))).toBe(true);
});

test('a task opened with a draft shows it unsent, and sending it starts the task', async ({ page }) => {
  await page.goto('/');
  await openTask(page, 'draft-task', { draftPrompt: 'Use the note skill for this:', sessionId: 'draft-session', taskIndex: 1 });
  const box = page.getByPlaceholder('Reply...');
  await expect(box).toHaveValue('Use the note skill for this:');
  expect((await recordedRequests()).filter((r) => r.path.startsWith('/agent'))).toEqual([]);

  await box.fill('Use the note skill for this: tidy my notes');
  await box.press('Enter');
  await expect(page.getByRole('region', { name: 'Execution Plan' })).toBeVisible();
  const plan = (await recordedRequests()).find((r) => r.path === '/agent/plan');
  expect(plan?.body.prompt).toBe('Use the note skill for this: tidy my notes');
});

test('a home submission with a file but no text opens the task without a run; the first typed message starts it', async ({ page }) => {
  await page.goto('/');
  await page.locator('.chat-input input[type=file]').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('some notes') });
  await expect(page.getByText('notes.txt')).toBeVisible();
  await page.getByRole('button', { name: 'Send' }).click();
  await expect(page).toHaveURL(/\/task\?taskId=/);
  await expect(page.getByPlaceholder('Reply...')).toBeVisible();
  expect((await recordedRequests()).filter((r) => r.path.startsWith('/agent'))).toEqual([]);

  await page.getByPlaceholder('Reply...').fill('Summarise the notes');
  await page.getByPlaceholder('Reply...').press('Enter');
  await expect(page.getByRole('region', { name: 'Execution Plan' })).toBeVisible();
  const plan = (await recordedRequests()).find((r) => r.path === '/agent/plan');
  expect(plan?.body.prompt).toBe('Summarise the notes');
});

test('plan after plan approved at once keeps each conversation, and the steps are ticked as each run ends', async ({ page }) => {
  await page.goto('/');
  for (const topic of ['alpha', 'beta', 'gamma', 'delta', 'epsilon', 'zeta']) {
    const box = page.getByPlaceholder('Describe your research task...');
    await box.fill(`Survey ${topic}`);
    await box.press('Enter');
    const plan = page.getByRole('region', { name: 'Execution Plan' });
    await plan.getByRole('button', { name: 'Start Execution' }).click();
    const conversation = page.locator('.conversation');
    await expect(conversation.getByText('Done. I wrote')).toBeVisible();
    await expect(conversation.getByText(`Survey ${topic}`, { exact: true })).toBeVisible();
    await expect(plan.getByRole('listitem')).toHaveCount(3);
    await expect(plan.locator('li[data-status="completed"]')).toHaveCount(3);
    await expect(plan.getByText('Plan completed')).toBeVisible();
    await page.getByRole('link', { name: 'New Conversation' }).click();
  }
});

/** Asks from the home page and approves at once; the plan reply closes a second after its plan, and the run waits. */
async function approveWhilePlanReplyOpen(page: Page, topic: string) {
  const plan = { id: `plan-${topic}`, goal: topic, steps: [{ id: 's1', description: `Read ${topic}`, status: 'pending' }] };
  await scriptReply({ endpoint: '/agent/plan', events: [{ type: 'session' }, { type: 'plan', plan }, { type: 'done' }], delayMs: 1000 });
  await scriptReply({ endpoint: '/agent/execute', events: [{ type: 'session' }, { type: 'text_final', messageId: `m-${topic}`, content: `Reading ${topic}.` }], holdOpen: true });
  await page.getByRole('link', { name: 'New Conversation' }).click();
  const box = page.getByPlaceholder('Describe your research task...');
  await box.fill(`Survey ${topic}`);
  await box.press('Enter');
  await page.getByRole('button', { name: 'Start Execution' }).click();
  await expect(page.getByText(`Reading ${topic}.`)).toBeVisible();
}

test('a plan approved while its reply is still open runs on, and leaving it then keeps the other task on screen', async ({ page }) => {
  await ask(page, 'Survey first topic #scenario:direct-answer');
  const firstAnswer = page.getByText('A direct answer about Survey first topic.');
  await expect(firstAnswer).toBeVisible();
  const taskList = page.getByRole('complementary').first();

  await approveWhilePlanReplyOpen(page, 'second');
  await page.waitForTimeout(2000); // the plan reply has closed
  await expect(page.getByRole('button', { name: 'Stop' })).toBeVisible();
  await page.getByRole('button', { name: 'Stop' }).click();
  await expect(page.getByRole('region', { name: 'Execution Plan' }).locator('li[data-status="cancelled"]')).toHaveCount(1);

  await approveWhilePlanReplyOpen(page, 'third');
  await taskList.getByText('Survey first topic #scenario:direct-answer').click();
  await expect(firstAnswer).toBeVisible();
  await page.waitForTimeout(2000); // the third task's plan reply has closed
  await expect(firstAnswer).toBeVisible();
  await taskList.getByText('Survey third').click();
  await expect(page.getByText('Reading third.')).toBeVisible();
  await page.getByRole('button', { name: 'Stop' }).click();
});
