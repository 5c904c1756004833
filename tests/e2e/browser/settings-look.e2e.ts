import type { Locator, Page } from '@playwright/test';
import { expect, test } from './fixtures';

// The settings pages share the General page's design language: every class they use is styled, every
// text field and choice is drawn like the General page's, each field's label sits above its control,
// and controls show icons rather than typed symbols.

async function openCategory(page: Page, name: string): Promise<Locator> {
  const dialog = page.getByRole('dialog', { name: 'Settings' });
  await dialog.getByRole('button', { name, exact: true }).click();
  const content = dialog.getByRole('region', { name });
  await expect(content.getByRole('heading', { name, exact: true })).toBeVisible();
  return content;
}

/** The class names used under `root` that no style rule of the page mentions. */
function unstyledClasses(root: Locator): Promise<string[]> {
  return root.evaluate((element) => {
    const selectors: string[] = [];
    const collect = (rules: CSSRuleList) => {
      for (const rule of Array.from(rules)) {
        if (rule instanceof CSSStyleRule) selectors.push(rule.selectorText);
        else if ('cssRules' in rule) collect((rule as CSSGroupingRule).cssRules);
      }
    };
    for (const sheet of Array.from(document.styleSheets)) collect(sheet.cssRules);
    const styled = (name: string) =>
      selectors.some((s) => new RegExp(`\\.${name.replace(/[^\w-]/g, '\\$&')}(?![\\w-])`).test(s));
    const used = new Set(Array.from(element.querySelectorAll('[class]')).flatMap((e) => Array.from(e.classList)));
    return [...used].filter((name) => !styled(name)).sort();
  });
}

/** How each text field and choice is drawn, and whether its label sits above it. */
function fieldLooks(root: Locator) {
  return root.evaluate((element) =>
    Array.from(element.querySelectorAll('input:not([type=checkbox]):not([type=file]), select')).map((control) => {
      const style = getComputedStyle(control);
      const label = (control as HTMLInputElement).labels?.[0];
      // The label's own text: the label itself, or the part of a wrapping label that is not the control.
      const text =
        label && label.contains(control)
          ? Array.from(label.children).find((c) => c !== control && c.textContent?.trim())
          : label;
      const above = text ? text.getBoundingClientRect().bottom <= control.getBoundingClientRect().top + 1 : false;
      return {
        name: text?.textContent?.trim() ?? control.outerHTML.slice(0, 60),
        look: [style.borderRadius, style.borderTopWidth, style.paddingLeft, style.borderTopColor].join(' '),
        labelAbove: above,
      };
    }),
  );
}

const typedSymbols = /[✓✔✕✖×▸▾▶▼●•]/;

test('the account, model and workspace pages are drawn like the General page', async ({ page }) => {
  await page.goto('/');
  await page.getByRole('button', { name: 'Settings' }).click();
  const general = await openCategory(page, 'General');
  const [reference] = await fieldLooks(general);

  for (const name of ['Account', 'Model', 'Workspace']) {
    const content = await openCategory(page, name);
    expect(await unstyledClasses(content), name).toEqual([]);
    const fields = await fieldLooks(content);
    expect(fields.length, name).toBeGreaterThan(0);
    for (const field of fields) {
      expect(field.look, `${name}: ${field.name}`).toBe(reference.look);
      expect(field.labelAbove, `${name}: ${field.name}`).toBe(true);
    }
    for (const button of await content.getByRole('button').all()) {
      expect(await button.innerText(), name).not.toMatch(typedSymbols);
    }
  }
});
