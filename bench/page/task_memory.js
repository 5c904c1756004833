// One task of the history opened for the memory it holds: from the home page the task page of TASK_ID
// is shown, then moved to its top until every row of the conversation has been read (no room left for
// rows not read yet) and its first message is drawn. It then writes MARKER and stays until the
// program ends (the bench reads memory meanwhile).
await untilFrame(() => acceptsInput(homePromptBox()), "the home prompt box", 180);
history.pushState(null, "", "/task?taskId=" + encodeURIComponent(TASK_ID));
dispatchEvent(new PopStateEvent("popstate"));
const conversation = await untilFrame(() => document.querySelector(".task-page .conversation .message-list-item") &&
                                             document.querySelector(".task-page .conversation"), "the task's messages", 300);
await untilFrame(() => {
  conversation.scrollTop = 0;
  return !document.querySelector(".message-list-unread") &&
    [...document.querySelectorAll(".user-bubble")].some((b) => b.textContent.includes(FIRST_PROMPT));
}, "the task's first message with every row read", 600);
await writeMarkerAndStay(MARKER, { shown: document.querySelectorAll(".message-list-item").length });
