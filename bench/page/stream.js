// One long agent run on the task page: asks on the home page for the stand-in's generated-events
// scenario with EVENTS events, approves the plan, and follows the rows the page stores for the task
// (vorendale.db through the bridge in the program, IndexedDB in a browser) until EXPECTED_ROWS more are
// there or LIMIT_MS have passed. Reports when the stream's reply arrived, when the last row was seen,
// and the gaps between animation frames meanwhile, and the frames in which the conversation shows none
// of its items while the view follows the stream's end. With SCROLL_UP_AFTER_MS set, the user scrolls
// up through the conversation during the stream instead, and those frames are counted while scrolling.
const ipc = window.__VORENDALE_IPC__;

const requestDone = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

const countRows = async (taskId) => {
  if (ipc) {
    const db = await ipc.invoke("sql:load", { db: "sqlite:vorendale.db" });
    const rows = await ipc.invoke("sql:select", { db, query: "SELECT count(*) AS n FROM messages WHERE task_id = $1", values: [taskId] });
    return rows[0].n;
  }
  const db = await requestDone(indexedDB.open("vorendale"));
  try {
    return await requestDone(db.transaction("messages").objectStore("messages").index("task_id").count(taskId));
  } finally {
    db.close();
  }
};

// Signed in already (a prepared HOME), or sign in now (a fresh browser profile).
await until(() => acceptsInput(homePromptBox()) || document.querySelector(".auth-dialog"), "the home page or the sign-in dialog", 60);
if (document.querySelector(".auth-dialog")) await signInNewAccount();
const box = await until(() => {
  withText(".setup-page button", /^Skip/)?.click();
  return acceptsInput(homePromptBox()) && homePromptBox();
}, "the home prompt box", 60);
typeInto(box, `Stream benchmark #scenario:generated-events #events:${EVENTS}`);
pressEnter(box);
const start = await until(() => withText(".plan-card button", /^Start Execution$/), "the plan card", 60);
const taskId = new URLSearchParams(location.search).get("taskId");
const rowsBefore = await countRows(taskId);

// The stream's reply arrives with its first event (the stand-in writes it at once). A browser fetches
// it on the page; the program's window in a worker, whose first message is the reply's head.
let firstEventAt = null;
const pageFetch = window.fetch;
window.fetch = async (...args) => {
  const reply = await pageFetch(...args);
  const url = String(args[0]?.url ?? args[0]);
  if (firstEventAt === null && url.endsWith("/agent/execute")) firstEventAt = Date.now();
  return reply;
};
const PageWorker = window.Worker;
window.Worker = class extends PageWorker {
  constructor(...args) {
    super(...args);
    if (String(args[0]).includes("replyWorker"))
      this.addEventListener("message", () => { firstEventAt ??= Date.now(); }, { once: true });
  }
};

const gaps = frameGaps();
const conversation = document.querySelector(".task-page .conversation");
const following = SCROLL_UP_AFTER_MS === null ? emptyViewWatch(conversation) : null;
const clickedAt = Date.now();
start.click();
// SCROLL_UP_AFTER_MS: the user scrolls up through the conversation that long after the click.
const scrolledUp = SCROLL_UP_AFTER_MS === null ? null : sleep(SCROLL_UP_AFTER_MS).then(() =>
  scrollUpWatchingView(conversation));
let rows = 0;
let lastRowAt = null;
while (Date.now() - clickedAt < LIMIT_MS) {
  await sleep(100);
  const now = Date.now();
  const count = (await countRows(taskId)) - rowsBefore;
  if (count > rows) {
    rows = count;
    lastRowAt = now;
  }
  if (rows >= EXPECTED_ROWS) break;
}
const frames = gaps.stop();
const followView = following?.stop() ?? null;
const scrollUp = await scrolledUp;
window.fetch = pageFetch;
window.Worker = PageWorker;
await sleep(500);
const settledRows = (await countRows(taskId)) - rowsBefore;
return { taskId, clickedAt, firstEventAt, lastRowAt, rows, settled: settledRows, finished: rows >= EXPECTED_ROWS, ...frames, followView, scrollUp };
