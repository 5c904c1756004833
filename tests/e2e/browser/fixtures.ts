import { test as base, expect, type Page } from '@playwright/test';
import { seedSignedInSession } from './standin';

// Every page load records content security policy violations, from the console and from the
// document's own violation events; a test that ends with one fails.
// Pages open signed in to a fresh stand-in account unless a test says `test.use({ signedIn: false })`;
// `test.use({ textModels: false })` gives an account without text models.
export const test = base.extend<{ cspViolations: string[]; signedIn: boolean; textModels: boolean; accountSession: void }>({
  signedIn: [true, { option: true }],
  textModels: [true, { option: true }],
  accountSession: [
    async ({ page, request, signedIn, textModels }, use) => {
      if (signedIn) await seedSignedInSession(page, request, { textModels });
      await use();
    },
    { auto: true },
  ],
  cspViolations: [
    async ({ page }, use) => {
      const violations: string[] = [];
      page.on('console', (msg) => {
        if (/Content Security Policy/i.test(msg.text())) violations.push(msg.text());
      });
      await page.exposeFunction('__reportCspViolation', (text: string) => violations.push(text));
      await page.addInitScript(() => {
        document.addEventListener('securitypolicyviolation', (e) => {
          (window as unknown as { __reportCspViolation: (t: string) => void }).__reportCspViolation(`${e.violatedDirective} ${e.blockedURI}`);
        });
      });
      await use(violations);
      expect(violations).toEqual([]);
    },
    { auto: true },
  ],
});

export { expect };

export interface SeedTask {
  id: string;
  prompt: string;
  created_at: string;
  pinned?: boolean;
  favorite?: boolean;
}

/** Puts tasks into the page's browser-mode store (the page must have opened it once), then reloads. */
export async function seedTasks(page: Page, tasks: SeedTask[]): Promise<void> {
  // The frame appears after the environment and account checks; it opens the store.
  await page.getByRole('complementary').waitFor();
  await page.evaluate(async (records) => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open('vorendale', 3);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const tx = db.transaction('tasks', 'readwrite');
    for (const r of records) {
      tx.objectStore('tasks').put({
        session_id: 's', task_index: 1, status: 'completed', cost: null, duration: null,
        favorite: false, pinned: false, updated_at: r.created_at, ...r,
      });
    }
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, tasks);
  await page.reload();
}

/** Sends a request from the home page's prompt box. */
export async function askFromHome(page: Page, prompt: string): Promise<void> {
  await page.goto('/');
  const box = page.getByPlaceholder('Describe your research task...');
  await box.fill(prompt);
  await box.press('Enter');
}

/** Opens the task route with a launch state, as an in-page navigation does (the state is not part of the URL). */
export async function openTask(page: Page, taskId: string, state: Record<string, unknown>) {
  await page.evaluate(({ url, state }) => {
    window.history.pushState({ usr: state, key: 'e2e', idx: 1 }, '', url);
    window.dispatchEvent(new PopStateEvent('popstate', { state: window.history.state }));
  }, { url: `/task?${new URLSearchParams({ taskId })}`, state });
}
