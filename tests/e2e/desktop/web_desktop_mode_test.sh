# The embedded interface boots in the real window in desktop mode: its data layer opens the migrated
# database through the SQL store and completes the schema, and what the page stores lands in vorendale.db.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_page '
  await until(() => document.querySelector("#root")?.children.length > 0, "the interface");
  history.pushState({}, "", "/setup");
  dispatchEvent(new PopStateEvent("popstate"));
  const skip = await until(() => withText("button", /Skip|跳过/), "the setup page");
  skip.click();
  const ipc = window.__VORENDALE_IPC__;
  const db = await ipc.invoke("sql:load", { db: "sqlite:vorendale.db" });
  const rows = () => ipc.invoke("sql:select", { db, query: "SELECT key, value FROM settings", values: [] });
  await until(async () => (await rows()).length > 0, "the page to store a setting");
  return { desktop: typeof ipc === "object", settings: await rows() };'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
json=$(sed -n 1p <<<"$out")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out $(cat "$TEST_ROOT/stderr.log" 2>/dev/null)"
expect_json "$json" 'r["desktop"] and any(s["key"] == "setupCompleted" for s in r["settings"])'
python3 - "$XDG_CONFIG_HOME/com.pellucast.vorendale/vorendale.db" <<'PY' || fail "the page's rows are not in vorendale.db"
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
assert con.execute("SELECT value FROM settings WHERE key = 'setupCompleted'").fetchone() is not None
PY
echo "ok: the interface runs in desktop mode and its rows land in vorendale.db"
