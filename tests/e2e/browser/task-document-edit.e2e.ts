import type { Page } from '@playwright/test';
import { expect, openTask, seedTasks, test } from './fixtures';
import { recordedRequests, STANDIN_URL } from './standin';

// The revised document the stand-in's `revised-document` scenario answers with.
const REVISED = '---\nname: revised-working-style\n---\n\n# Working style\n\n- Verify facts before answering.\n- Ask for the missing information first.';

const edit = { kind: 'agents', fileLabel: 'AGENTS.md', menuLabel: '工作方式', title: '定义智能体在当前行业里该如何做事', request: '把边界规则写得更明确' };

function workOrder() {
  const text = ['# 文档修改任务单', '', '- 文档名称：AGENTS.md', '## 修改要求', edit.request, '## 当前文档', '```md', '# Old working style', '```'].join('\n');
  return { id: 'prompt-document-agents', type: 'file', name: '工作方式修改任务单.md', mimeType: 'text/markdown', data: `data:text/markdown;base64,${Buffer.from(text).toString('base64')}` };
}

async function storedSettings(page: Page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('vorendale_settings') ?? '{}'));
}

test.beforeEach(async () => {
  await fetch(`${STANDIN_URL}/__test/reset`, { method: 'POST' });
});

test('a revised prompt document found in the answer is applied with a backup and used by the next turn', async ({ page }) => {
  await page.goto('/');
  await seedTasks(page, [{ id: 'earlier-task', prompt: 'Earlier survey', created_at: '2024-01-01T00:00:00.000Z' }]);
  await page.getByRole('complementary').waitFor();
  const before = await storedSettings(page);
  const taskId = 'Xy7_kPq-2a-task-01';
  await openTask(page, taskId, {
    prompt: '请根据随附的“工作方式修改任务单”，完成本次文档修订，并输出一份完整新版文档供我确认。 #scenario:revised-document',
    attachments: [workOrder()],
    sessionId: 'Xy7_kPq-2a',
    taskIndex: 1,
    promptDocumentEdit: edit,
  });

  const banner = page.getByRole('region', { name: `正在修改 ${edit.title}` });
  await expect(banner).toBeVisible();
  await expect(banner.getByText('这是一个受控文档修改流程。AI 需要给出一份完整的新版本 AGENTS.md，你确认后，系统会先备份旧版本，再自动写回并立即生效。')).toBeVisible();
  await expect(banner.getByText(edit.request)).toBeVisible();
  await expect(page.getByText('Here is the complete revised document.')).toBeVisible();
  await expect(banner.getByText('已识别到 AI 输出的一份完整候选稿。确认满意后，可直接应用。')).toBeVisible();
  const run = (await recordedRequests()).filter((r) => r.path.startsWith('/agent'));
  expect(run.map((r) => r.path)).toEqual(['/agent']);
  expect(run[0].body.documents).toHaveLength(1);

  await banner.getByRole('button', { name: '确认并应用修改' }).click();
  await expect(banner.getByText('已完成备份并更新到设置，新的文档内容已经生效。')).toBeVisible();
  await expect(banner.getByRole('button', { name: '已应用到设置' })).toBeVisible();

  // In the plain browser the documents live in the settings: the new text, and the old one as the newest backup.
  const after = await storedSettings(page);
  expect(after.agentsMarkdown).toBe(REVISED);
  const oldText = before.agentsMarkdown?.trim() || (await (await page.request.get('/client-defaults/AGENTS.md')).text()).trim();
  expect(after.promptDocumentBackups[0]).toMatchObject({ kind: 'agents', sourceTaskId: taskId, content: oldText });
  expect(after.promptDocumentBackups).toHaveLength((before.promptDocumentBackups ?? []).length + 1);

  const reply = page.getByPlaceholder('Reply...');
  await reply.fill('Thanks #scenario:max-turns');
  await reply.press('Enter');
  await expect(page.getByText('I reached the turn limit before finishing.')).toBeVisible();
  const followUp = (await recordedRequests()).filter((r) => r.path === '/agent').at(-1);
  expect(followUp?.body.agentsMarkdown).toBe(REVISED);

  // Another task opened from the list has no launch state, so no banner.
  await page.getByRole('complementary').first().getByText('Earlier survey').click();
  await expect(page).toHaveURL(/taskId=earlier-task/);
  await expect(banner).toHaveCount(0);
});
