# The agent's main road once, in the real window with the embedded page and the real local API server
# that the program supervises: sign in, ask on the home page (whose slash list shows the installed
# skills), approve the plan, read the final text and find the task in the left pane. The run's rows land
# in vorendale.db, the file the agent wrote lies in the session folder, and the task reopens from the
# left pane with the same final text.
source "$(dirname "$0")/lib.sh"
# The page takes its language from the web view's locale: English here.
export LC_ALL=C.UTF-8 LANGUAGE=

PROMPT="Survey graphene batteries"
FINAL="Done. I wrote result.md and index.html in the working folder."
export PROMPT FINAL

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_page "const prompt = \"$PROMPT\", finalText = \"$FINAL\";"'
  const homeBox = () => document.querySelector("textarea[placeholder=\"Describe your research task...\"]");
  const taskView = () => document.querySelector(".task-page");
  const showsFinalText = () => taskView()?.innerText.includes(finalText);
  const paneRow = () => [...document.querySelectorAll(".left-sidebar .task-row")]
    .find((row) => row.querySelector(".task-title")?.textContent === prompt);
  const taskIdInUrl = () => new URLSearchParams(location.search).get("taskId");
  const violations = [];
  document.addEventListener("securitypolicyviolation", (e) => violations.push(e.violatedDirective + " " + e.blockedURI));

  await signInNewAccount();
  // The setup page stands in front of the pages while the environment check fails: skip it then.
  const box = await until(() => {
    withText(".setup-page button", /^Skip/)?.click();
    return homeBox();
  }, "the home prompt box");
  // The slash list offers the installed skills, which only the program can list.
  typeInto(box, "/skill-cr");
  await until(() => withText(".slash-list [role=option] .slash-item-name", /^\/skill-creator$/), "the built-in skill in the slash list");
  typeInto(box, prompt);
  pressEnter(box);
  const start = await until(() => withText(".plan-card button", /^Start Execution$/), "the plan card");
  start.click();
  await until(showsFinalText, "the final text");
  await until(paneRow, "the task in the left pane");
  const taskId = taskIdInUrl();

  // Reopen: home, then the task from the left pane.
  document.querySelector("a.nav-entry[aria-label=\"New Conversation\"]").click();
  await until(homeBox, "the home page");
  (await until(paneRow, "the task in the left pane of the home page")).click();
  await until(() => taskIdInUrl() === taskId && showsFinalText(), "the reopened task with its final text");
  return {
    taskId,
    violations,
    reopenedOffersStart: Boolean(withText(".plan-card button", /^Start Execution$/)),
  };'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "the road in the window")
expect_json "$json" 'r["taskId"].isdigit() and not r["reopenedOffersStart"] and r["violations"] == []'
echo "ok: signed in, asked, approved, read the final text, found and reopened the task"

TASK_ID=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["taskId"])' "$json")
python3 - "$XDG_CONFIG_HOME/com.pellucast.vorendale/vorendale.db" "$HOME/.vorendale/sessions" "$TASK_ID" <<'PY' || fail "the run's records"
import os, re, sqlite3, sys
db, sessions_dir, task_id = sys.argv[1:]
prompt = os.environ["PROMPT"]
con = sqlite3.connect(db)
con.row_factory = sqlite3.Row

sessions = con.execute("SELECT id, prompt FROM sessions").fetchall()
assert len(sessions) == 1, f"sessions: {[dict(s) for s in sessions]}"
session_id = sessions[0]["id"]
assert re.fullmatch(r"\d{14}_.+", session_id) and sessions[0]["prompt"] == prompt, dict(sessions[0])

tasks = con.execute("SELECT id, session_id, prompt, status FROM tasks").fetchall()
assert [dict(t) for t in tasks] == [{"id": task_id, "session_id": session_id, "prompt": prompt, "status": "completed"}], \
    f"tasks: {[dict(t) for t in tasks]}"

rows = con.execute("SELECT type, content, tool_name, subtype FROM messages WHERE task_id = ? ORDER BY id",
                   (task_id,)).fetchall()
# The plan is stored when it arrives and once more when it is approved; then the run's events.
types = [r["type"] for r in rows]
assert types == ["user", "plan", "plan", "text", "tool_use", "tool_result", "tool_use", "tool_result", "text", "result"], \
    f"message types: {types}"
assert rows[0]["content"] == prompt, dict(rows[0])
assert [r["tool_name"] for r in rows if r["type"] == "tool_use"] == ["Write", "Write"], "tool uses"
assert rows[-2]["content"] == "Done. I wrote `result.md` and `index.html` in the working folder.", dict(rows[-2])
assert rows[-1]["subtype"] == "success", dict(rows[-1])

folder = os.path.join(sessions_dir, session_id)
files = sorted(tuple(r) for r in con.execute("SELECT name, type, path FROM files WHERE task_id = ?", (task_id,)))
assert files == [("index.html", "website", os.path.join(folder, "index.html")),
                 ("result.md", "document", os.path.join(folder, "result.md"))], f"files: {files}"
with open(os.path.join(folder, "result.md"), encoding="utf-8") as f:
    written = f.read()
assert f"written by the Vorendale stand-in agent for: {prompt}" in written, written
PY
echo "ok: one session, its completed task, the run's messages and the written file are recorded"
