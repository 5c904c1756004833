# A task of 5,000 stored messages in the real window: it opens at its last message, in view, with its
# earlier rows not read from the SQL store yet; scrolling up reads them until its first message shows.
source "$(dirname "$0")/lib.sh"
# The page takes its language from the web view's locale: English here.
export LC_ALL=C.UTF-8 LANGUAGE=

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
EVAL_TIMEOUT=170 eval_page '
  await signedIn();
  const ipc = window.__VORENDALE_IPC__;
  const db = await ipc.invoke("sql:load", { db: "sqlite:vorendale.db" });
  const execute = (query, values) => ipc.invoke("sql:execute", { db, query, values });
  await execute("INSERT INTO sessions (id, prompt) VALUES ($1, $2)", ["s-long", "A long conversation"]);
  await execute("INSERT INTO tasks (id, session_id, task_index, prompt, status) VALUES ($1, $2, 1, $3, $4)",
                ["long", "s-long", "A long conversation", "completed"]);
  // Questions and answers, 500 rows a statement.
  for (let start = 0; start < 5000; start += 500) {
    const values = [], marks = [];
    for (let i = start; i < start + 500; i++) {
      const n = values.length;
      marks.push(`($${n + 1}, $${n + 2}, $${n + 3})`);
      values.push("long", i % 2 ? "text" : "user", i % 2 ? `Answer number ${i}` : `Question number ${i}`);
    }
    await execute("INSERT INTO messages (task_id, type, content) VALUES " + marks.join(", "), values);
  }

  const inView = (element, box) => {
    const a = element.getBoundingClientRect(), b = box.getBoundingClientRect();
    return a.height > 0 && a.bottom > b.top && a.top < b.bottom;
  };
  const item = (pattern) => withText(".task-page .message-list-item", pattern);

  go("/task?taskId=long");
  const conversation = await until(() => document.querySelector(".task-page .conversation"), "the task page");
  const last = await until(() => item(/^Answer number 4999(?!\d)/), "the last message");
  await until(() => inView(last, conversation), "the last message in view");
  // At the top, the rows not read yet hold their room; each time they come in view earlier rows are
  // read, until the first message shows.
  // The view moves as a wheel of the user moves it (a wheel ends the hold on the end of an opening).
  const toTop = () => {
    conversation.dispatchEvent(new WheelEvent("wheel", { deltaY: -100000, bubbles: true }));
    conversation.scrollTop = 0;
  };
  toTop();
  const unreadAtTop = Boolean(await until(() => document.querySelector(".message-list-unread"), "rows not read yet"));
  const first = await until(() => {
    toTop();
    return item(/^Question number 0(?!\d)/);
  }, "the first message", 120);
  return { unreadAtTop, firstInView: inView(first, conversation), unreadLeft: document.querySelectorAll(".message-list-unread").length };'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "the long task in the window")
expect_json "$json" 'r["unreadAtTop"] and r["firstInView"] and r["unreadLeft"] == 0'
echo "ok: the long task opened at its last message with its earlier rows not read, and its first was reached by scrolling"
