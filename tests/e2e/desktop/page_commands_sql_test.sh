# The SQL store through the real page: the first load creates and migrates the database in the per-app
# configuration folder, and the page reads the schema back.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_in_app '
  const ipc = window.__VORENDALE_IPC__;
  const db = await ipc.invoke("sql:load", { db: "sqlite:vorendale.db" });
  const rows = await ipc.invoke("sql:select", {
    db, query: "SELECT type, name FROM sqlite_master WHERE name NOT LIKE $1 ORDER BY type, name",
    values: ["sqlite_%"] });
  const inserted = await ipc.invoke("sql:select", {
    db, query: "INSERT INTO sessions (id, prompt) VALUES ($1, $1) RETURNING id", values: ["s1"] });
  let duplicate;
  try {
    await ipc.invoke("sql:execute", { db, query: "INSERT INTO sessions (id, prompt) VALUES ($1, $2)", values: ["s1", "x"] });
  } catch (e) { duplicate = typeof e === "string" ? e : e.message; }
  return { db, rows, inserted, duplicate };'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
json=$(sed -n 1p <<<"$out")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out $(cat "$TEST_ROOT/stderr.log" 2>/dev/null)"
expect_json "$json" 'r["db"] == "sqlite:vorendale.db"'
expect_json "$json" '{x["name"] for x in r["rows"] if x["type"] == "table"} >= {"tasks", "messages", "files", "settings", "sessions"}'
expect_json "$json" '{x["name"] for x in r["rows"] if x["type"] == "index"} >= {"idx_messages_task_id", "idx_files_task_id", "idx_tasks_session_id"}'
expect_json "$json" 'r["inserted"] == [{"id": "s1"}] and r["duplicate"] == "UNIQUE constraint failed: sessions.id"'
[ -f "$XDG_CONFIG_HOME/com.pellucast.vorendale/vorendale.db" ] || fail "no database in the per-app configuration folder"
echo "ok: database created, migrated and queried through the page"
