// The conversation at real scale: a long stream shown and stored whole, and a long task opened at its end.
import type { Page } from "@playwright/test";
import { askFromHome as ask, expect, seedTasks, test } from "./fixtures";
import { STANDIN_URL, resetStandin } from "./standin";

test.beforeEach(resetStandin);

const EVENTS = 10_000;
const PROMPT = `Scale run #scenario:generated-events #events:${EVENTS}`;

interface Row {
  type: string;
  content: string | null;
  tool_name: string | null;
  tool_output: string | null;
}

/** The stored rows of a task in the order they were written (browser mode: IndexedDB). */
function storedRows(page: Page, taskId: string): Promise<Row[]> {
  return page.evaluate(async (id) => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open("vorendale");
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const rows = await new Promise<(Row & { id: number })[]>(
      (resolve, reject) => {
        const request = db
          .transaction("messages")
          .objectStore("messages")
          .index("task_id")
          .getAll(id);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      },
    );
    db.close();
    return rows.sort((a, b) => a.id - b.id);
  }, taskId);
}

/** What each stored row of the stream says, in stream order, read from the stand-in's own reply. */
async function rowsTheStreamMakes(): Promise<string[]> {
  const modelConfig = {
    apiKey: "k",
    baseUrl: "http://localhost",
    model: "claude",
  };
  const events = async (path: string, body: unknown) => {
    const reply = await fetch(`${STANDIN_URL}${path}`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(body),
    });
    return (await reply.text())
      .split("\n")
      .filter((line) => line.startsWith("data: "))
      .map((line) => JSON.parse(line.slice(6)) as Record<string, unknown>);
  };
  const plan = (
    await events("/agent/plan", { prompt: PROMPT, modelConfig })
  ).find((e) => e.type === "plan")?.plan as { id: string };
  const rows: string[] = [];
  for (const e of await events("/agent/execute", {
    prompt: PROMPT,
    planId: plan.id,
    modelConfig,
  })) {
    if (e.type === "text_final") rows.push(`text ${e.content}`);
    else if (e.type === "tool_use") rows.push(`tool_use ${e.name}`);
    else if (e.type === "tool_result") rows.push(`tool_result ${e.output}`);
    else if (e.type === "result") rows.push(`result ${e.subtype}`);
  }
  return rows;
}

const describeRow = (r: Row) =>
  r.type === "tool_use"
    ? `tool_use ${r.tool_name}`
    : r.type === "tool_result"
      ? `tool_result ${r.tool_output}`
      : `${r.type} ${r.content}`;

/**
 * Checks at each animation frame, until the returned function is called, whether two drawn items of
 * the list lie over one another; that function gives the frames checked and those where some did.
 */
async function watchOverlaps(page: Page) {
  await page.evaluate(() => {
    const seen = { frames: 0, overlapping: 0, watching: true };
    (window as unknown as { overlaps: typeof seen }).overlaps = seen;
    const check = () => {
      const boxes = [
        ...document.querySelectorAll(
          ".message-list-item:not(.message-list-unread)",
        ),
      ]
        .map((item) => item.getBoundingClientRect())
        .filter((box) => box.height > 0)
        .sort((a, b) => a.top - b.top);
      seen.frames++;
      if (boxes.some((box, i) => i > 0 && box.top < boxes[i - 1].bottom - 1))
        seen.overlapping++;
      if (seen.watching) requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
  return () =>
    page.evaluate(() => {
      const seen = (
        window as unknown as {
          overlaps: { frames: number; overlapping: number; watching: boolean };
        }
      ).overlaps;
      seen.watching = false;
      return { frames: seen.frames, overlapping: seen.overlapping };
    });
}

test(`a stream of ${EVENTS} events is shown without items drawn over one another, and every row is stored, in order`, async ({
  page,
}) => {
  test.setTimeout(240_000);
  await ask(page, PROMPT);
  const overlaps = await watchOverlaps(page);
  await page.getByRole("button", { name: "Start Execution" }).click();
  await expect(
    page.getByText(`All ${EVENTS} generated events were sent.`),
  ).toBeVisible({ timeout: 180_000 });
  const seen = await overlaps();
  expect(seen.frames).toBeGreaterThan(10);
  expect(seen.overlapping).toBe(0);
  await expect(page.getByRole("button", { name: "Stop" })).toHaveCount(0, {
    timeout: 60_000,
  });
  // Texts the stream brought into view faster than a frame could format them are formatted now.
  await expect(page.locator(".message-list .markdown-plain")).toHaveCount(0);
  await expect(
    page.locator(".message-list .markdown strong").first(),
  ).toBeVisible();
  const taskId = new URL(page.url()).searchParams.get("taskId") ?? "";

  const rows = await storedRows(page, taskId);
  // The user's request and the plan (as received, then as approved) come first.
  expect(rows.slice(0, 3).map((r) => r.type)).toEqual(["user", "plan", "plan"]);
  const stream = rows.slice(3).map(describeRow);
  const want = await rowsTheStreamMakes();
  expect(stream.length).toBe(want.length);
  expect(stream).toEqual(want);
});

/**
 * A task of 5,000 stored messages, "long": questions and answers, the last one "Answer number 4999";
 * `writtenFirst` puts before them the agent's writing of that file, `writtenLast` before the tenth
 * message from the end.
 */
async function seedLongTask(
  page: Page,
  writtenFirst?: string,
  writtenLast?: string,
) {
  await page.goto("/");
  await page.getByRole("complementary").waitFor();
  await page.evaluate(
    async ([writtenFirst, writtenLast]) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open("vorendale", 3);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const tx = db.transaction("messages", "readwrite");
      const write = (path: string, created_at: string) =>
        tx.objectStore("messages").add({
          task_id: "long",
          created_at,
          type: "tool_use",
          content: "",
          tool_name: "Write",
          tool_input: JSON.stringify({ file_path: path, content: "# Notes" }),
          tool_output: null,
        });
      if (writtenFirst) write(writtenFirst, "2025-12-31T23:59:59.000Z");
      for (let i = 0; i < 5000; i++) {
        const created_at = new Date(
          Date.UTC(2026, 0, 1, 0, 0, i),
        ).toISOString();
        if (writtenLast && i === 4990) write(writtenLast, created_at);
        const base = {
          task_id: "long",
          created_at,
          tool_name: null,
          tool_input: null,
          tool_output: null,
        };
        tx.objectStore("messages").add(
          i % 2
            ? {
                ...base,
                type: "text",
                content: `Answer number ${i}\n\n- a point\n- another point`,
              }
            : { ...base, type: "user", content: `Question number ${i}` },
        );
      }
      await new Promise((resolve, reject) => {
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      });
      db.close();
    },
    [writtenFirst, writtenLast],
  );
  await seedTasks(page, [
    {
      id: "long",
      prompt: "A long conversation",
      created_at: "2026-01-01T00:00:00.000Z",
    },
  ]);
}

test("a task of 5,000 messages opens at its last message, its first is reached by scrolling, and the round button brings the last back", async ({
  page,
}) => {
  test.setTimeout(120_000);
  await seedLongTask(
    page,
    "/tmp/work/early-notes.md",
    "/tmp/work/late-notes.md",
  );
  await page.goto("/task?taskId=long");

  await expect(
    page.getByText("Answer number 4999", { exact: true }),
  ).toBeInViewport();
  // Only the items near the visible part are drawn.
  expect(await page.locator(".message-list-item").count()).toBeLessThan(100);

  // The user scrolls up with the wheel until the first message is drawn.
  await page.locator(".conversation").hover();
  await expect
    .poll(async () => {
      await page.mouse.wheel(0, -200_000);
      return page.getByText("Question number 0", { exact: true }).isVisible();
    })
    .toBe(true);
  await expect(
    page.getByText("Question number 0", { exact: true }),
  ).toBeInViewport();
  // The pages of the end are let go on the way up; the right pane still lists what they hold.
  const pane = page.locator(".right-pane");
  await expect(pane.getByText("late-notes.md")).toBeVisible();
  await expect(pane.getByText("early-notes.md")).toBeVisible({
    timeout: 60_000,
  });

  // Back down with the wheel, the pages let go are read again, in order.
  await expect
    .poll(async () => {
      await page.mouse.wheel(0, 200_000);
      return page.getByText("Answer number 4999", { exact: true }).isVisible();
    })
    .toBe(true);
  // Each message once: no page was added twice.
  await expect(
    page.getByText("Answer number 4997", { exact: true }),
  ).toHaveCount(1);
  await expect(
    page.getByText("Question number 4998", { exact: true }),
  ).toBeInViewport();

  // Up again, then the round button brings the end back at once.
  await page.mouse.wheel(0, -400_000);
  await expect(
    page.getByText("Answer number 4999", { exact: true }),
  ).not.toBeInViewport();
  await page.locator(".scroll-to-bottom").click();
  await expect(
    page.getByText("Answer number 4999", { exact: true }),
  ).toBeInViewport();
});

test("a long task opens drawing its last items, never its first ones", async ({
  page,
}) => {
  test.setTimeout(120_000);
  await seedLongTask(page);
  // Every item the list draws is noted from the moment the task page loads.
  await page.addInitScript(() => {
    const drawn: number[] = [];
    (window as unknown as { drawnItems: number[] }).drawnItems = drawn;
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes)
          if (node instanceof HTMLElement && node.matches(".message-list-item"))
            drawn.push(Number(node.dataset.index));
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto("/task?taskId=long");
  await expect(
    page.getByText("Answer number 4999", { exact: true }),
  ).toBeInViewport();
  const drawn = await page.evaluate(
    () => (window as unknown as { drawnItems: number[] }).drawnItems,
  );
  expect(drawn.length).toBeGreaterThan(0);
  expect(Math.min(...drawn)).toBeGreaterThan(4900);
});

test("a long task's right pane lists a file written before its latest page, while the user stays at the end", async ({
  page,
}) => {
  test.setTimeout(120_000);
  await seedLongTask(page, "/tmp/work/early-notes.md");
  await page.goto("/task?taskId=long");
  await expect(
    page.getByText("Answer number 4999", { exact: true }),
  ).toBeInViewport();
  // The rows before the latest page are read in the background; the view stays at the end.
  await expect(
    page.locator(".right-pane").getByText("early-notes.md"),
  ).toBeVisible({ timeout: 60_000 });
  await expect(
    page.getByText("Answer number 4999", { exact: true }),
  ).toBeInViewport();
  expect(await page.locator(".message-list-unread").count()).toBe(0);
});

test("a long task of few items, each a long run of tool calls, rests at its top", async ({
  page,
}) => {
  test.setTimeout(120_000);
  await page.goto("/");
  await page.getByRole("complementary").waitFor();
  // Ten steps, each a text and 99 tool calls: a page of rows shows as two or three items.
  await page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open("vorendale", 3);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const tx = db.transaction("messages", "readwrite");
    const store = tx.objectStore("messages");
    let second = 0;
    const add = (row: Record<string, unknown>) =>
      store.add({
        task_id: "calls",
        created_at: new Date(
          Date.UTC(2026, 0, 1, 0, 0, second++),
        ).toISOString(),
        content: "",
        tool_name: null,
        tool_input: null,
        tool_output: null,
        tool_use_id: null,
        ...row,
      });
    for (let step = 0; step < 10; step++) {
      add({ type: "text", content: `Step ${step}` });
      for (let call = 0; call < 99; call++) {
        const id = `s${step}c${call}`;
        add({
          type: "tool_use",
          tool_name: "Read",
          tool_input: "{}",
          tool_use_id: id,
        });
        add({ type: "tool_result", tool_output: "read", tool_use_id: id });
      }
    }
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  });
  await seedTasks(page, [
    {
      id: "calls",
      prompt: "Many calls",
      created_at: "2026-01-01T00:00:00.000Z",
    },
  ]);
  await page.goto("/task?taskId=calls");
  await expect(page.getByRole("heading", { name: "✓ Step 9" })).toBeVisible();

  await page.locator(".conversation").hover();
  await expect
    .poll(async () => {
      await page.mouse.wheel(0, -200_000);
      return page.getByRole("heading", { name: "✓ Step 0" }).isVisible();
    })
    .toBe(true);
  // Once there, the list stays as it is: no page is let go and read again, over and over (that
  // draws hundreds of items a second; a settling item or two may be drawn again).
  await page.waitForTimeout(1000);
  const drawn = await page.evaluate(async () => {
    let added = 0;
    const observer = new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes)
          if (node instanceof HTMLElement && node.matches(".message-list-item"))
            added++;
    });
    observer.observe(document.querySelector(".message-list") as Node, {
      childList: true,
    });
    await new Promise((resolve) => setTimeout(resolve, 2000));
    observer.disconnect();
    return added;
  });
  expect(drawn).toBeLessThan(20);
  await expect(
    page.getByRole("heading", { name: "✓ Step 0" }),
  ).toBeInViewport();
  await expect(page.getByRole("heading", { name: "✓ Step 9" })).toHaveCount(1);
});
