import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Page } from '@playwright/test';
import { docx } from '../../../web/preview/testing/officeFiles';
import { expect, test } from './fixtures';
import { recordedRequests, resetStandin } from './standin';

test.beforeEach(resetStandin);

// A 1×1 PNG.
const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
  'base64',
);

const main = (page: Page) => page.getByRole('main');

async function openKnowledge(page: Page) {
  await page.goto('/knowledge');
  await expect(main(page).getByText('No documents yet, please add some')).toBeVisible();
}

async function addFile(page: Page, name: string, mimeType: string, buffer: Buffer) {
  await page.getByTestId('knowledge-file-input').setInputFiles({ name, mimeType, buffer });
  await expect(page.getByRole('status')).toHaveText('Successfully added 1 files');
}

async function addLink(page: Page, fields: { url: string; title?: string; description?: string }) {
  await main(page).getByRole('button', { name: 'Add Link' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add Link' });
  await dialog.getByPlaceholder('https://example.com/article').fill(fields.url);
  if (fields.title) await dialog.getByPlaceholder('Auto-fetch title from webpage').fill(fields.title);
  if (fields.description) await dialog.getByPlaceholder('Auto-fetch description from webpage').fill(fields.description);
  await dialog.getByRole('button', { name: 'Add', exact: true }).click();
  await expect(dialog).toBeHidden();
}

const row = (page: Page, name: string) => main(page).getByRole('listitem').filter({ hasText: name });

test('a file is stored under its cleaned name, previews from its row, and is deleted at once', async ({ page }) => {
  await openKnowledge(page);
  await addFile(page, 'Report: Q3?.pdf', 'application/pdf', Buffer.alloc(1536));
  const report = row(page, 'Report: Q3?.pdf');
  await expect(report.getByText(/^1\.5 KB • /)).toBeVisible();
  await expect(report.getByText(/^📁 \d{13}_Report_ Q3_\.pdf$/)).toBeVisible();

  await addFile(
    page,
    'notes.docx',
    'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
    Buffer.from(docx([{ runs: ['Knowledge paragraph'] }])),
  );
  await row(page, 'notes.docx').getByRole('button').first().click();
  await expect(main(page).getByText('Knowledge paragraph')).toBeVisible();

  await addFile(page, 'pixel.png', 'image/png', PIXEL);
  await row(page, 'pixel.png').getByRole('button').first().click();
  const picture = main(page).locator('.knowledge-preview img[alt="pixel.png"]');
  await expect(picture).toBeVisible();
  expect(await picture.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(1);

  await report.hover();
  await report.getByRole('button', { name: 'Delete Report: Q3?.pdf' }).click();
  await expect(report).toBeHidden();
  await page.reload();
  await expect(row(page, 'pixel.png')).toBeVisible();
  await expect(row(page, 'Report: Q3?.pdf')).toBeHidden();
});

test('a link typed with a description keeps it without asking the server; Fetch Info reads a page', async ({
  page,
}) => {
  const site: Server = createServer((_req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(
      '<html><head><title>Loopback paper</title><meta name="description" content="Served on loopback"></head></html>',
    );
  });
  await new Promise<void>((resolve) => site.listen(0, 'localhost', resolve));
  const pageUrl = `http://localhost:${(site.address() as AddressInfo).port}/paper`;
  try {
    await openKnowledge(page);
    await addLink(page, {
      url: 'https://example.org/typed',
      title: 'Typed link',
      description: 'Written by hand',
    });
    await row(page, 'Typed link').getByRole('button').first().click();
    await expect(main(page).getByRole('heading', { name: '简介' })).toBeVisible();
    await expect(main(page).getByText('Written by hand')).toBeVisible();
    expect((await recordedRequests()).filter((r) => r.path === '/files/fetch-metadata')).toEqual([]);

    await main(page).getByRole('button', { name: 'Add Link' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add Link' });
    await dialog.getByPlaceholder('https://example.com/article').fill(pageUrl);
    await dialog.getByRole('button', { name: 'Fetch Info' }).click();
    await expect(dialog.getByPlaceholder('Auto-fetch title from webpage')).toHaveValue('Loopback paper');
    await expect(dialog.getByPlaceholder('Auto-fetch description from webpage')).toHaveValue('Served on loopback');
    await dialog.getByRole('button', { name: 'Add', exact: true }).click();
    await expect(row(page, 'Loopback paper')).toBeVisible();
  } finally {
    site.close();
  }
});

test('the prompt box takes a document and a link from the knowledge base as attachments', async ({ page }) => {
  await openKnowledge(page);
  await addFile(page, 'methods.txt', 'text/plain', Buffer.from('Our methods'));
  await addLink(page, { url: 'https://example.org/ref', title: 'Reference' });

  await page.goto('/');
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  await page.getByRole('menuitem', { name: 'Select from knowledge base' }).click();
  const selector = page.getByRole('dialog', { name: 'Knowledge base files' });
  await selector.getByRole('checkbox', { name: /methods\.txt/ }).check();
  await selector.getByRole('checkbox', { name: /Reference/ }).check();
  await selector.getByRole('button', { name: 'Select files' }).click();
  await expect(selector).toBeHidden();
  const attachments = page.locator('.chat-attachments');
  await expect(attachments.getByText('methods.txt', { exact: true })).toBeVisible();
  await expect(attachments.getByText('Reference.txt', { exact: true })).toBeVisible();
});
