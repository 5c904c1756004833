import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import type { Page } from '@playwright/test';
import { askFromHome, expect, test } from './fixtures';
import { recordedRequests, resetStandin, scriptReply, STANDIN_URL } from './standin';

test.beforeEach(resetStandin);

async function askAndRun(page: Page, prompt: string) {
  await askFromHome(page, prompt);
  await page.getByRole('button', { name: 'Start Execution' }).click();
}

/** The stand-in's throw-away home folder, read from a listing of "~". */
async function standinHome(): Promise<string> {
  const reply = await fetch(`${STANDIN_URL}/files/readdir`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ path: '~', maxDepth: 1 }) });
  const { files } = (await reply.json()) as { files: { path: string }[] };
  return dirname(files[0].path);
}

test('a run that writes files opens the pane with its artifacts, one is quoted into the next turn, and the header button hides and shows the pane', async ({ page }) => {
  await askAndRun(page, 'Survey perovskite cells');
  await expect(page.getByText('Done. I wrote')).toBeVisible();
  const pane = page.getByRole('complementary', { name: 'Workspace' });
  await expect(pane.getByTestId('artifact-list').getByRole('button', { name: 'result.md', exact: true })).toBeVisible();
  await expect(pane.getByText('Files you attached to this task')).toBeVisible();

  await pane.getByRole('button', { name: 'Quote in chat: result.md' }).click();
  await expect(page.locator('.chat-attachment', { hasText: 'result.md' })).toBeVisible();
  await page.getByPlaceholder('Reply...').fill('Shorten it #scenario:direct-answer');
  await page.getByPlaceholder('Reply...').press('Enter');
  await expect.poll(async () => JSON.stringify((await recordedRequests()).filter((r) => r.path === '/agent').at(-1)?.body ?? {})).toMatch(/result\.md/);

  await page.getByRole('button', { name: 'Hide sidebar' }).click();
  await expect(pane).toBeHidden();
  await page.getByRole('button', { name: 'Show sidebar' }).click();
  // The quoted file went out with the turn, so it is now one of the uploaded materials too.
  const uploaded = pane.getByRole('region', { name: 'Uploaded materials' });
  await expect(uploaded.getByRole('button', { name: 'result.md', exact: true })).toBeVisible();
  await expect(uploaded.getByRole('button', { name: 'Open in file manager' })).toBeVisible();
  await expect(pane.getByTestId('artifact-list').getByRole('button', { name: 'result.md', exact: true })).toBeVisible();
});

test('many written files, a tool-server tool and a skill each get their section', async ({ page }) => {
  const skill = join(await standinHome(), '.vorendale', 'skills', 'lit-review');
  mkdirSync(join(skill, 'scripts'), { recursive: true });
  writeFileSync(join(skill, 'SKILL.md'), '---\nname: lit-review\n---\nReview the literature.\n');
  writeFileSync(join(skill, 'scripts', 'collect.py'), 'print("ok")\n');

  const writes = Array.from({ length: 12 }, (_, i) => [
    { type: 'tool_use', id: `w${i}`, name: 'Write', input: { file_path: `chapter-${String(i + 1).padStart(2, '0')}.md`, content: `# Chapter ${i + 1}` } },
    { type: 'tool_result', toolUseId: `w${i}`, output: 'File created successfully', isError: false },
  ]).flat();
  const events = [
    { type: 'session' },
    ...writes,
    { type: 'tool_use', id: 'm1', name: 'mcp__zotero__search_items', input: { query: 'perovskite' } },
    { type: 'tool_result', toolUseId: 'm1', output: 'Found 3 items', isError: false },
    { type: 'tool_use', id: 's1', name: 'Skill', input: { skill: 'lit-review' } },
    { type: 'tool_result', toolUseId: 's1', output: 'Launching skill: lit-review', isError: false },
    { type: 'text_final', messageId: 'm-end', content: 'The chapters are written.' },
    { type: 'result', subtype: 'success', content: 'ok', cost: 0, duration: 1 },
    { type: 'done' },
  ];
  await scriptReply({ endpoint: '/agent/execute', events });
  await askAndRun(page, 'Write the review chapters');
  await expect(page.getByText('The chapters are written.')).toBeVisible();

  const pane = page.getByRole('complementary', { name: 'Workspace' });
  const artifacts = pane.getByTestId('artifact-list');
  await expect(artifacts.getByRole('listitem')).toHaveCount(10);
  await pane.getByRole('button', { name: 'Show 2 more' }).click();
  await expect(artifacts.getByRole('button', { name: 'chapter-12.md', exact: true })).toBeVisible();
  await pane.getByRole('button', { name: 'Show less' }).click();
  await expect(artifacts.getByRole('listitem')).toHaveCount(10);

  const tools = pane.getByRole('region', { name: 'Tools' });
  await expect(tools.getByRole('button', { name: 'search_items' })).toHaveCount(0);
  await tools.getByRole('button', { name: 'Tools' }).click();
  await tools.getByRole('button', { name: 'search_items' }).click();
  const dialog = page.getByRole('dialog', { name: 'search_items' });
  await expect(dialog.getByText('"query": "perovskite"')).toBeVisible();
  await expect(dialog.getByText('Found 3 items')).toBeVisible();
  await page.keyboard.press('Escape');

  const skills = pane.getByRole('region', { name: 'Skills' });
  await skills.getByRole('button', { name: 'Skills' }).click();
  await skills.getByRole('button', { name: /lit-review/ }).click();
  await skills.getByRole('button', { name: /scripts/ }).click();
  await expect(skills.getByRole('button', { name: 'collect.py' })).toBeVisible();
  await skills.getByRole('button', { name: 'SKILL.md' }).click();
  const skillFile = join(skill, 'SKILL.md');
  // The file opens in the preview beside the conversation, not with the system.
  await expect(page.getByTestId('front-matter').getByText('lit-review')).toBeVisible();
  await expect.poll(async () => (await recordedRequests()).filter((r) => r.body?.path === skillFile).map((r) => r.path)).toEqual(['/files/stat', '/files/read']);
});

test('a folder that the system cannot open says why in the row that was clicked', async ({ page }) => {
  await askAndRun(page, 'Survey solar sails');
  await expect(page.getByText('Done. I wrote')).toBeVisible();
  const artifacts = page.getByRole('complementary', { name: 'Workspace' }).getByTestId('artifact-list');
  const row = artifacts.getByRole('listitem').filter({ has: page.getByRole('button', { name: 'result.md', exact: true }) });
  const refuse = (error: string) => scriptReply({ endpoint: '/files/open', json: { success: false, error } });

  // The file's name opens it in the preview pane; its folder goes to the system's file manager.
  await refuse('No file manager is installed');
  await row.getByRole('button', { name: 'Open in Folder: result.md' }).click();
  await expect(row.getByRole('alert')).toHaveText(/^Could not open .+: No file manager is installed$/);
  await expect(page.getByRole('alert')).toHaveCount(1);
  await row.getByRole('button', { name: 'Close' }).click();
  await expect(row.getByRole('alert')).toHaveCount(0);
});

test('at the window\'s minimum size the right pane folds first, nothing overlaps, and opening it folds the left pane', async ({ page }) => {
  await page.setViewportSize({ width: 860, height: 560 });
  await askAndRun(page, 'Survey ion drives');
  await expect(page.getByText('Done. I wrote')).toBeVisible();
  const pane = page.getByRole('complementary', { name: 'Workspace' });
  await expect(pane).toHaveCount(0);
  const width = (selector: string) => page.locator(selector).evaluate((e) => e.getBoundingClientRect().width);
  expect(await width('.conversation')).toBeGreaterThanOrEqual(480);

  // The plan card's parts, the messages and the prompt box each keep their own place, once the run's last
  // updates (the plan's ticks) have been laid out.
  const overlaps = async () => {
    const boxes = await page.evaluate(() =>
      [...document.querySelectorAll('.plan-card > *, .plan-steps > li, .message-list > *, .chat-input')].map((e) => {
        const r = e.getBoundingClientRect();
        return { name: e.className || e.tagName, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
      }),
    );
    const inside = (a: (typeof boxes)[0], b: (typeof boxes)[0]) => a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
    const overlapping = boxes.flatMap((a, i) =>
      boxes.slice(i + 1).filter((b) => !inside(a, b) && !inside(b, a) && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom).map((b) => `${a.name} / ${b.name}`),
    );
    return overlapping;
  };
  await expect.poll(overlaps).toEqual([]);

  await page.getByRole('button', { name: 'Show sidebar' }).click();
  await expect(pane.getByTestId('artifact-list').getByRole('button', { name: 'result.md', exact: true })).toBeVisible();
  await expect(page.locator('.left-sidebar')).toHaveClass(/collapsed/);
  await expect.poll(() => width('.conversation')).toBeGreaterThanOrEqual(440);
});
