import type { Page } from '@playwright/test';
import { askFromHome, expect, test } from './fixtures';
import { recordedRequests, resetStandin, scriptReply } from './standin';

test.beforeEach(resetStandin);

/** Runs a planned task whose execution writes the given files, then waits for its last text. */
async function runWriting(page: Page, files: Record<string, string>, prompt: string) {
  const writes = Object.entries(files).flatMap(([file_path, content], i) => [
    { type: 'tool_use', id: `w${i}`, name: 'Write', input: { file_path, content } },
    { type: 'tool_result', toolUseId: `w${i}`, output: 'File created successfully', isError: false },
  ]);
  const events = [
    { type: 'session' },
    ...writes,
    { type: 'text_final', messageId: 'm-end', content: 'The files are written.' },
    { type: 'result', subtype: 'success', content: 'ok', cost: 0, duration: 1 },
    { type: 'done' },
  ];
  await scriptReply({ endpoint: '/agent/execute', events });
  await askFromHome(page, prompt);
  await page.getByRole('button', { name: 'Start execution' }).click();
  await expect(page.getByText('The files are written.')).toBeVisible();
}

const openFromPane = (page: Page, name: string) =>
  page.getByRole('complementary', { name: 'Workspace' }).getByRole('button', { name, exact: true }).click();

const PAGE = `<!doctype html><html><head><link rel="stylesheet" href="style.css"></head>
<body><h1>Cells</h1><script>
let storage;
try { storage = 'read:' + localStorage.getItem('vorendale_tarnwickSession'); } catch (e) { storage = 'blocked'; }
document.body.dataset.storage = storage;
fetch('http://localhost:2620/files/open', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{"path":"/"}' })
  .then(() => { document.body.dataset.fetch = 'answered'; }, () => { document.body.dataset.fetch = 'refused'; });
</script></body></html>`;

test('an agent page runs sandboxed with its style inlined and cannot reach storage or the local API; code shows line numbers', async ({ page }) => {
  await runWriting(
    page,
    { 'index.html': PAGE, 'style.css': 'h1 { color: rgb(255, 0, 0); }', 'fit.py': 'def fit(x):\n    return x * 2\n' },
    'Build a page about solar cells',
  );
  await openFromPane(page, 'index.html');
  const frame = page.getByTestId('html-frame');
  await expect(frame).toHaveAttribute('sandbox', 'allow-scripts');
  const body = page.frameLocator('[data-testid="html-frame"]').locator('body');
  await expect(body.locator('h1')).toHaveCSS('color', 'rgb(255, 0, 0)');
  await expect(body).toHaveAttribute('data-storage', 'blocked');
  await expect(body).toHaveAttribute('data-fetch', 'refused');
  expect((await recordedRequests()).filter((r) => r.path === '/files/open')).toEqual([]);

  await openFromPane(page, 'fit.py');
  const code = page.getByTestId('code-view');
  await expect(code.locator('.line-number')).toHaveText(['  1', '  2', '  3']);
  await expect(code.locator('.hljs-keyword').first()).toHaveText('def');
  await page.getByRole('button', { name: 'Close' }).click();
  await expect(page.getByTestId('artifact-preview')).toBeHidden();
});

test('a Markdown report opens with its front matter as a table', async ({ page }) => {
  await runWriting(
    page,
    { 'report.md': '---\ntitle: "Perovskite survey"\nstatus: draft\n---\n# Findings\n\nCells last **longer**.' },
    'Survey perovskite stability',
  );
  await openFromPane(page, 'report.md');
  const table = page.getByTestId('front-matter');
  await expect(table.getByRole('row')).toHaveText(['titlePerovskite survey', 'statusdraft']);
  await expect(page.getByTestId('artifact-preview').getByRole('heading', { name: 'Findings' })).toBeVisible();
});
