// Page-side helpers of the benchmarks, put after the desktop tests' page helpers (until, withText,
// typeInto, pressEnter, signInNewAccount) in front of each body. Waiting here is per animation
// frame, so a moment is read to within one frame.

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

// Checks `check` once per animation frame until it gives a truthy value (returned).
const untilFrame = async (check, what, seconds = 120) => {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = check();
    if (value) return value;
    if (Date.now() > deadline) {
      const shown = document.body.innerText.replace(/\s+/g, " ").slice(0, 300);
      throw new Error("timed out waiting for " + what + " at " + location.pathname + "; the page shows: " + shown);
    }
    await nextFrame();
  }
};

const homePromptBox = () => document.querySelector(".home-page .chat-input textarea");

// An element accepts input when it is enabled, laid out and nothing lies over its middle.
const acceptsInput = (element) => {
  if (!element || element.disabled || element.readOnly) return false;
  const box = element.getBoundingClientRect();
  if (box.width === 0 || box.height === 0) return false;
  const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  return hit === element || element.contains(hit);
};

// The page's own loading milestones, in epoch milliseconds.
const navigationMilestones = () => {
  const entry = performance.getEntriesByType("navigation")[0];
  const at = (ms) => (ms ? Math.round(performance.timeOrigin + ms) : null);
  return {
    navigationStart: Math.round(performance.timeOrigin),
    responseEnd: at(entry?.responseEnd),
    domContentLoaded: at(entry?.domContentLoadedEventEnd),
    load: at(entry?.loadEventEnd),
  };
};

// Chromium gives frame times to a tenth of a millisecond: a gap of three frames at 60 Hz, 50 ms, reads
// 49.9 to 50.1. A gap counts as over 50 ms when it reads more than that (with some room for the sums'
// rounding).
const OVER_50_MS = 50.15;

// Records the gaps between animation frames until `stop()` is called.
const frameGaps = () => {
  const gaps = [];
  const began = performance.now();
  let last = began;
  let running = true;
  const tick = (now) => {
    gaps.push([now - last, last - began]);
    last = now;
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return {
    stop() {
      running = false;
      const long = gaps.filter(([gap]) => gap > OVER_50_MS);
      return {
        frames: gaps.length,
        longest: Math.round(Math.max(0, ...gaps.map(([gap]) => gap))),
        over50: long.length,
        // Where the long gaps fell: [ms from the start of the watch to the gap's start, the gap in ms].
        longGaps: long.map(([gap, at]) => [Math.round(at), Math.round(gap)]),
      };
    },
  };
};

// Writes `result` as JSON to the file `path` through the program's own bridge (the bench watches for
// it), then waits until the program ends while the bench measures it.
const writeMarkerAndStay = async (path, result) => {
  await window.__VORENDALE_IPC__.invoke("fs:write_text_file", { path, contents: JSON.stringify(result), append: false });
  // The resolver is kept reachable, or the pending call would be collected.
  await new Promise((resolve) => { window.benchHold = resolve; });
};

// Whether an element is drawn within `area` (the window unless given).
const inView = (element, area = { top: 0, bottom: innerHeight }) => {
  const box = element.getBoundingClientRect();
  return box.height > 0 && box.bottom > area.top && box.top < area.bottom;
};

// Counts, once per animation frame until `stop()` is called, the frames in which no drawn item of the
// conversation `element` shows in its visible part. The first of them are noted as [ms after the watch
// began, the view's scroll offset, the items in the view]: items there are placeholders of rows not read
// yet; none means the list had drawn nothing where the view was.
const emptyViewWatch = (element) => {
  let watching = true;
  let frames = 0, empty = 0, run = 0, longestRun = 0;
  const began = performance.now();
  const emptyFrames = [];
  const watch = () => {
    const view = element.getBoundingClientRect();
    const items = [...element.querySelectorAll(".message-list-item")].filter((item) => inView(item, view));
    const shown = items.some((item) => item.childElementCount > 0);
    frames++;
    run = shown ? 0 : run + 1;
    if (!shown) {
      empty++;
      if (emptyFrames.length < 20)
        emptyFrames.push([Math.round(performance.now() - began), Math.round(element.scrollTop), items.length]);
    }
    longestRun = Math.max(longestRun, run);
    if (watching) requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
  return {
    stop() {
      watching = false;
      return { frames, empty, longestRun, emptyFrames: emptyFrames.slice() };
    },
  };
};

// Counts the frames in which the drawn items in view of the conversation `element` moved within it
// (scrolling moves the view, not the items): for the first item in view that the frame before showed
// too, its offset in the conversation is compared. Read once per frame after layout and after the
// list's own corrections: the resize observer of a box resized every frame, made after the list's
// observer, runs after it in the same frame. The first moves are noted as [ms after the watch began,
// the move in px]. Start it once the list has drawn its items.
const itemMovesWatch = (element) => {
  const box = document.body.appendChild(document.createElement("div"));
  box.style.cssText = "position: fixed; left: 0; top: 0; width: 1px; height: 1px; pointer-events: none";
  let before = new Map(), frames = 0, moved = 0, movedPx = 0, largest = 0, wide = false;
  const began = performance.now();
  const firstMoves = [];
  const observer = new ResizeObserver(() => {
    const view = element.getBoundingClientRect();
    const now = new Map();
    for (const item of element.querySelectorAll(".message-list-item")) {
      if (item.childElementCount > 0 && inView(item, view))
        now.set(item.dataset.index, item.getBoundingClientRect().top - view.top + element.scrollTop);
    }
    const kept = [...now.keys()].find((index) => before.has(index));
    const move = kept === undefined ? 0 : Math.round(now.get(kept) - before.get(kept));
    frames++;
    if (Math.abs(move) >= 2) {
      moved++;
      movedPx += Math.abs(move);
      largest = Math.max(largest, Math.abs(move));
      if (firstMoves.length < 20) firstMoves.push([Math.round(performance.now() - began), move]);
    }
    before = now;
  });
  observer.observe(box);
  let watching = true;
  const resize = () => {
    wide = !wide;
    box.style.width = wide ? "2px" : "1px";
    if (watching) requestAnimationFrame(resize);
  };
  requestAnimationFrame(resize);
  return {
    stop() {
      watching = false;
      observer.disconnect();
      box.remove();
      return { frames, moved, movedPx, largest, firstMoves };
    },
  };
};

// While the user scrolls `element` up (a wheel event, then the view moved up by `step` px, every
// `everyMs` ms, `times` times), counts the frames in which no drawn item shows in its visible part and
// those in which the items in view moved.
const scrollUpWatchingView = async (element, { step = 400, everyMs = 50, times = 40 } = {}) => {
  const watch = emptyViewWatch(element);
  const moves = itemMovesWatch(element);
  for (let i = 0; i < times; i++) {
    element.dispatchEvent(new WheelEvent("wheel", { deltaY: -step, bubbles: true }));
    element.scrollTop = Math.max(0, element.scrollTop - step);
    await sleep(everyMs);
  }
  return { ...watch.stop(), moves: moves.stop() };
};
