import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import type { Page } from '@playwright/test';
import { expect, test } from './fixtures';
import { resetStandin, STANDIN_URL } from './standin';

// The connectors page against the stand-in, whose files live in its own temporary HOME: the
// application's mcp.json is written and read here as the user's file.
let appConfigPath = '';

test.beforeAll(async () => {
  const reply = (await (await fetch(`${STANDIN_URL}/mcp/all-configs`)).json()) as {
    configs: { name: string; path: string }[];
  };
  appConfigPath = reply.configs.find((c) => c.name === 'app')?.path ?? '';
  expect(appConfigPath).toMatch(/\.vorendale\/mcp\.json$/);
});

const zotero = { command: 'zotero-mcp', env: { ZOTERO_LOCAL: 'true' } };

test.beforeEach(async () => {
  await resetStandin();
  writeFileSync(
    appConfigPath,
    JSON.stringify({
      mcpServers: { vorendale_zotero: zotero, keep: { command: 'keep-cmd' } },
    }),
  );
});

test.afterEach(() => {
  rmSync(appConfigPath, { force: true });
  rmSync(join(dirname(appConfigPath), 'builtin-mcp.json'), { force: true });
});

const storedServers = () =>
  (
    JSON.parse(readFileSync(appConfigPath, 'utf8')) as {
      mcpServers: Record<string, unknown>;
    }
  ).mcpServers;
const card = (page: Page, name: string) => page.getByRole('article', { name, exact: true });
const appCardNames = (page: Page) =>
  page
    .getByRole('article')
    .filter({ has: page.locator('.connector-source', { hasText: /^APP$/ }) })
    .evaluateAll((cards) => cards.map((c) => c.getAttribute('aria-label')));

async function openPanel(page: Page) {
  await page.goto('/data-engine');
  await expect(page.getByRole('heading', { name: 'Data Engine' })).toBeVisible();
  await expect(card(page, 'keep')).toBeVisible();
}

async function addFromMenu(page: Page, item: 'Import by JSON' | 'Configure') {
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  await page.getByRole('menuitem', { name: item }).click();
}

test('lists the application servers but the carried-over Zotero server, never the sandbox', async ({ page }) => {
  await openPanel(page);
  expect(await appCardNames(page)).toEqual(['keep']);
  await expect(card(page, 'sandbox')).toHaveCount(0);
  await expect(card(page, 'vorendale_tavily')).toContainText('Tools: tavily_search, tavily_extract');
});

test('imports an sse server: the posted body in order, the file holds it with the Zotero server kept', async ({
  page,
}) => {
  await openPanel(page);
  const posted = page.waitForRequest((r) => r.url().endsWith('/mcp/config') && r.method() === 'POST');
  await addFromMenu(page, 'Import by JSON');
  const dialog = page.getByRole('dialog', { name: 'Import by JSON' });
  await dialog.getByRole('textbox').fill(
    JSON.stringify({
      mcpServers: {
        stream: {
          headers: { Authorization: 'Bearer t' },
          type: 'sse',
          url: 'https://example.com/sse',
        },
      },
    }),
  );
  await dialog.getByRole('button', { name: 'Import' }).click();
  await expect(dialog).toBeHidden();
  const expected = {
    mcpServers: {
      vorendale_zotero: zotero,
      keep: { command: 'keep-cmd' },
      stream: {
        url: 'https://example.com/sse',
        type: 'sse',
        headers: { Authorization: 'Bearer t' },
      },
    },
  };
  expect((await posted).postData()).toBe(JSON.stringify(expected));
  await expect.poll(storedServers).toEqual(expected.mcpServers);
  await page.reload();
  await expect(card(page, 'stream')).toContainText('sse');
});

test('adds, edits and deletes a stdio server, each kept over a reload', async ({ page }) => {
  test.slow(); // three reloads, each through the environment check
  await openPanel(page);
  await addFromMenu(page, 'Configure');
  const editor = page.getByRole('dialog', { name: 'MCP configuration' });
  await editor.getByPlaceholder('e.g., My Custom Server').fill('tool');
  await editor.getByPlaceholder('e.g., python, node, ./script.sh').fill('python3');
  await editor.getByRole('button', { name: 'Add arguments' }).click();
  await editor.getByRole('button', { name: 'Add arguments' }).click();
  await editor.getByPlaceholder('Enter argument value').first().fill('-m');
  await editor.getByPlaceholder('Enter argument value').last().fill('server');
  await editor.getByRole('button', { name: 'Add environment variable' }).click();
  await editor.getByPlaceholder('Variable name').fill('TOKEN_FILE');
  await editor.getByPlaceholder('Variable value').fill('/tmp/t');
  await editor.getByRole('button', { name: 'Save' }).click();
  await expect(editor).toBeHidden();
  await expect
    .poll(() => storedServers().tool)
    .toEqual({
      command: 'python3',
      args: ['-m', 'server'],
      env: { TOKEN_FILE: '/tmp/t' },
    });

  await page.reload();
  await card(page, 'tool').getByRole('button', { name: '配置' }).click();
  await expect(editor.getByPlaceholder('Enter argument value').last()).toHaveValue('server');
  await editor.getByPlaceholder('Enter argument value').last().fill('other');
  await editor.getByRole('button', { name: 'Save' }).click();
  await expect
    .poll(() => storedServers().tool)
    .toEqual({
      command: 'python3',
      args: ['-m', 'other'],
      env: { TOKEN_FILE: '/tmp/t' },
    });

  await page.reload();
  await card(page, 'tool').getByRole('button', { name: 'More actions' }).click();
  await page.getByRole('menuitem', { name: 'Delete Server' }).click();
  await expect(card(page, 'tool')).toHaveCount(0);
  await expect.poll(() => Object.keys(storedServers())).toEqual(['keep', 'vorendale_zotero']);
  await page.reload();
  await expect(card(page, 'keep')).toBeVisible();
  await expect(card(page, 'tool')).toHaveCount(0);
});

test('a saved Tavily key shows the connector as configured', async ({ page }) => {
  await openPanel(page);
  const tavily = card(page, 'vorendale_tavily');
  await expect(tavily).toContainText('API key not configured');
  await tavily.getByRole('button', { name: '配置' }).click();
  const dialog = page.getByRole('dialog', { name: 'Tavily config' });
  const field = dialog.getByPlaceholder('tvly-...');
  await expect(field).toHaveAttribute('type', 'password');
  await expect(field).toBeEnabled();
  await field.fill('tvly-e2e-key');
  await dialog.getByRole('button', { name: 'Save' }).click();
  await expect(dialog).toBeHidden();
  await expect(tavily).toContainText('API key configured');
});

test('a failed write is shown and the list is read again from storage', async ({ page }) => {
  await openPanel(page);
  // The stand-in serves queued replies per path: the first reaches the GET, the second the POST.
  for (const json of [
    { success: true, data: { mcpServers: {} } },
    { success: false, error: 'disk full' },
  ]) {
    await fetch(`${STANDIN_URL}/__test/script`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ endpoint: '/mcp/config', json }),
    });
  }
  await addFromMenu(page, 'Import by JSON');
  const dialog = page.getByRole('dialog', { name: 'Import by JSON' });
  await dialog.getByRole('textbox').fill('{"lost": {"command": "x"}}');
  await dialog.getByRole('button', { name: 'Import' }).click();
  await expect(page.getByText('Failed to save MCP config')).toBeVisible();
  await expect(card(page, 'keep')).toBeVisible();
  await expect(card(page, 'lost')).toHaveCount(0);
});

test('switching MCP off dims the config path card and stays off over a reload', async ({ page }) => {
  await openPanel(page);
  await page.getByRole('tab', { name: 'Settings' }).click();
  const pathCard = page.getByTestId('mcp-config-path');
  await expect(pathCard).toContainText(appConfigPath);
  await expect(pathCard).not.toHaveClass(/dimmed/);
  await page.getByRole('switch', { name: 'Enable MCP' }).uncheck();
  await expect(pathCard).toHaveClass(/dimmed/);
  await page.reload();
  await page.getByRole('tab', { name: 'Settings' }).click();
  await expect(page.getByRole('switch', { name: 'Enable MCP' })).not.toBeChecked();
  await expect(page.getByTestId('mcp-config-path')).toHaveClass(/dimmed/);
});

test('Zotero: the install button reports the stand-in install, and local mode saves with no key', async ({ page }) => {
  await openPanel(page);
  await card(page, 'vorendale_zotero').getByRole('button', { name: '配置' }).click();
  const dialog = page.getByRole('dialog', { name: 'Zotero config' });
  await expect(dialog.getByText('Zotero MCP is not installed')).toBeVisible();
  await dialog.getByRole('button', { name: 'Install Zotero MCP' }).click();
  await expect(dialog.getByText('Zotero MCP is installed')).toBeVisible();
  await expect(dialog.getByText('Version: 0.0.0-standin')).toBeVisible();
  await expect(dialog.getByRole('button', { name: 'Reinstall' })).toBeVisible();
  await dialog.getByRole('button', { name: 'Save' }).click();
  await expect(dialog).toBeHidden();
  const saved = JSON.parse(readFileSync(join(dirname(appConfigPath), 'builtin-mcp.json'), 'utf8')) as Record<
    string,
    unknown
  >;
  expect(saved.zotero).toEqual({
    local: true,
    command: '/usr/local/bin/zotero-mcp',
    apiKey: '',
    libraryId: '',
    libraryType: 'user',
  });
});
