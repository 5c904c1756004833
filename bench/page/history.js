// The history pages with a long history: from the home page to the library until its rows show, then
// the long task (LONG_TASK_ID) opened from its library row until its last message (the one with a link
// to LAST_LINK) is in the page; whether it is also in view is told apart (within 3 s; a task that opens
// at its top does not show it). Times in epoch ms. Before the task is opened, on the library page left
// alone, the bridge alone: the long task's messages read with one `sql:select` (BRIDGE_QUERY), in ms
// (on the task page, the right pane's reading of the task's pages in the background would share the
// store with it). With EMPTY (a history without tasks) only the library is opened, until its empty
// state shows. Then the long task is scrolled from its end towards its top: the user flings up through
// it, SCROLL_STEP px a frame for SCROLL_MS (earlier rows are read as their room comes in view), then
// moves it to its top until its first message is drawn in view; frame gaps, and the frames in which the
// conversation shows none of its items, are counted meanwhile.
await untilFrame(() => acceptsInput(homePromptBox()), "the home prompt box", 180);
// The left pane lists the tasks; then the page is left alone for a moment.
if (!EMPTY) await untilFrame(() => document.querySelector(".left-sidebar .task-row"), "the left pane's tasks", 180);
await sleep(1000);

const libraryClicked = Date.now();
if (EMPTY) history.pushState(null, "", "/library"), dispatchEvent(new PopStateEvent("popstate"));
else document.querySelector('.left-sidebar a[href="/library"]').click();  // the task list's "more" link
const libraryShownAt = EMPTY ? ".library-page .empty-state" : ".library-page .library-row";
await untilFrame(() => document.querySelector(libraryShownAt), "the library's rows", 300);
const libraryShown = Date.now();
if (EMPTY) return { libraryClicked, libraryShown };
const libraryRows = document.querySelectorAll(".library-page .library-row").length;
await sleep(1000);

const bridgeStarted = performance.now();
const bridgeRows = await window.__VORENDALE__.sql.select({ db: "sqlite:vorendale.db", query: BRIDGE_QUERY,
                                                            values: [LONG_TASK_ID] });
const bridgeMs = performance.now() - bridgeStarted;
await sleep(500);

const row = [...document.querySelectorAll(".library-page .library-row")]
  .find((r) => new URLSearchParams(r.getAttribute("href")?.split("?")[1] ?? "").get("taskId") === LONG_TASK_ID || r.textContent.includes(LONG_TASK_PROMPT));
if (!row) throw new Error("the long task is not in the library");
const taskClicked = Date.now();
row.click();
const lastMessage = () => document.querySelector(`.task-page a[href="${LAST_LINK}"]`);
await untilFrame(() => lastMessage(), "the long task's last message", 600);
const lastInDom = Date.now();
let lastInView = null;
for (const until = Date.now() + 3000; lastInView === null && Date.now() < until; await nextFrame()) {
  if (inView(lastMessage())) lastInView = Date.now();
}

const conversation = document.querySelector(".task-page .conversation");
const inConversation = (element) => inView(element, conversation.getBoundingClientRect());
// A wheel first, as the user's own scrolling gives: it ends the view's hold on the conversation's end.
const scrollUpBy = (px) => {
  conversation.dispatchEvent(new WheelEvent("wheel", { deltaY: -px, bubbles: true }));
  const before = conversation.scrollTop;
  conversation.scrollTop = Math.max(0, before - px);
  return before - conversation.scrollTop;
};
const flingGaps = frameGaps();
const flingView = emptyViewWatch(conversation);
const flingStarted = Date.now();
let flungPx = 0;
while (Date.now() - flingStarted < SCROLL_MS && conversation.scrollTop > 0) {
  flungPx += scrollUpBy(SCROLL_STEP);
  await nextFrame();
}
const fling = { ...flingGaps.stop(), ...flingView.stop(), ms: Date.now() - flingStarted, px: Math.round(flungPx) };

const firstMessage = () =>
  [...conversation.querySelectorAll(".user-bubble")].find((bubble) => bubble.textContent.includes(LONG_TASK_PROMPT));
const topGaps = frameGaps();
const topStarted = Date.now();
await untilFrame(() => {
  const first = firstMessage();
  if (first && inConversation(first)) return true;
  scrollUpBy(conversation.scrollTop || SCROLL_STEP);
  return false;
}, "the long task's first message in view", 300);
const toTop = { ...topGaps.stop(), ms: Date.now() - topStarted };
return { libraryClicked, libraryShown, libraryRows, taskClicked, lastInDom, lastInView, bridgeMs,
         bridgeRows: bridgeRows.length, fling, toTop };
