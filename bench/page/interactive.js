// Waits for the home page's prompt box to accept input and reports when (epoch ms), with the page's
// loading milestones. With MARKER set it then writes that file and stays (the bench reads memory and
// ends the program); without, it returns at once.
const readyAtFirstLook = acceptsInput(homePromptBox());
await untilFrame(() => acceptsInput(homePromptBox()), "the home prompt box to accept input");
const interactive = Date.now();
const noSignInDialog = !document.querySelector(".auth-dialog");
const requests = performance.getEntriesByType("resource")
  .filter((e) => e.name.startsWith("http://localhost:2620/"))
  .map((e) => ({ path: new URL(e.name).pathname, start: Math.round(performance.timeOrigin + e.startTime), end: Math.round(performance.timeOrigin + e.responseEnd) }));
const result = { interactive, readyAtFirstLook, signedIn: noSignInDialog, milestones: navigationMilestones(), requests };
if (MARKER) await writeMarkerAndStay(MARKER, result);
return result;
