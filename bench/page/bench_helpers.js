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
      const long = gaps.filter(([gap]) => gap > 50);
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

// While the user scrolls `element` up (a wheel event, then the view moved up by `step` px, every
// `everyMs` ms, `times` times), counts the frames in which no drawn item shows in its visible part.
const scrollUpWatchingView = async (element, { step = 400, everyMs = 50, times = 40 } = {}) => {
  const watch = emptyViewWatch(element);
  for (let i = 0; i < times; i++) {
    element.dispatchEvent(new WheelEvent("wheel", { deltaY: -step, bubbles: true }));
    element.scrollTop = Math.max(0, element.scrollTop - step);
    await sleep(everyMs);
  }
  return watch.stop();
};
