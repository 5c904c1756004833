# The settings pages in the real window: a prompt document typed fast ends on disk with the last text;
# About shows the program's version and sends Linux to the download page; an update offered to a
# macOS page downloads through the native HTTP client into ~/Downloads/Vorendale, opens that folder
# and quits; a package name that is a path writes nothing; clearing tasks removes the session folders
# and the tasks and keeps the sessions rows and the knowledge base; an export leaves out the account's
# keys, an import without tasks is refused and one with an unknown language keeps the interface usable.
source "$(dirname "$0")/own_netns.sh"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=

DB="$XDG_CONFIG_HOME/com.pellucast.vorendale/vorendale.db"
export VORENDALE_OPENER_LOG="$TEST_ROOT/opener.log" VORENDALE_API_OPEN_LOG="$TEST_ROOT/files-open.log"
export VORENDALE_API_TEST=1
# Each scenario signs in and walks several screens: more than a minute on a busy machine.
export EVAL_TIMEOUT=240

# The page steps every scenario shares: signed in (the first scenario signs in, the later ones start
# signed in on the same HOME), past the setup page, a settings category open.
cat > "$TEST_ROOT/settings.js" <<'JS'
const openSettings = async (category) => {
  await signedIn();
  const settingsButton = () => [...document.querySelectorAll("button")].find((b) => b.getAttribute("aria-label") === "Settings");
  (await until(() => {
    withText("button", /^Skip/)?.click();
    return settingsButton();
  }, "the settings button")).click();
  (await until(() => withText(".settings-nav-item", new RegExp("^" + category + "$")), "the category " + category)).click();
};
const button = (pattern) => withText("button", pattern);
// Scripted before the first sign-in, so the API server may still be starting beside the page: the
// request is sent again until the server answers.
const scriptRelease = (record) =>
  until(async () => {
    let reply;
    try {
      reply = await fetch("http://localhost:2620/__test/script", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ endpoint: "/tarnwick/package-release/latest", json: { code: 0, message: "ok", data: { record } } }),
      });
    } catch {
      return false;
    }
    if (!reply.ok) throw new Error("script: HTTP " + reply.status);
    return true;
  }, "the API server to take the scripted release", 120);
const pretendMac = () =>
  Object.defineProperty(navigator, "userAgent", {
    value: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)",
    configurable: true,
  });
JS
export SETTINGS_JS="$TEST_ROOT/settings.js"

# 1. Fast typing in the decision principles, then About.
cat > "$TEST_ROOT/documents.sh" <<'SCENARIO'
eval_page "$(cat "$SETTINGS_JS")"'
  await openSettings("Decision Principles");
  const editor = await until(() => document.querySelector(".prompt-editor:not([readonly])"), "the loaded editor");
  let last = "";
  for (let i = 1; i <= 40; i++) typeInto(editor, (last = "# Fast\n\n" + "x".repeat(i)));
  await until(() => JSON.parse(localStorage.getItem("vorendale_settings")).soulMarkdown === last, "the settings field");
  // The settings rows are written in the background after the local copy.
  const storedRow = async () => {
    const rows = await window.__VORENDALE_IPC__.invoke("sql:select", {
      db: "sqlite:vorendale.db", query: "SELECT value FROM settings WHERE key = $1", values: ["soulMarkdown"] });
    return rows.length === 1 && JSON.parse(rows[0].value) === last;
  };
  await until(storedRow, "the settings row", 60);
  withText(".settings-nav-item", /^About$/).click();
  const version = await until(() => {
    const text = document.querySelector("[data-testid=current-version]")?.textContent;
    return text && text !== "0.0.0" && text;
  }, "the version");
  (await until(() => button(/^Upgrade$/), "the Upgrade button")).click();
  // The address reaches the opener on a worker, out of sight of the page: give it time before the program ends.
  await new Promise((resolve) => setTimeout(resolve, 3000));
  return { last, version };'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/documents.sh")
json=$(sed -n 1p <<<"$out")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "the prompt document and About pages: $out $(tail -20 "$TEST_ROOT/stderr.log")"
expect_json "$json" 'r["version"] == "1.6.14"'
python3 - "$json" "$HOME/.vorendale/SOUL.md" "$DB" <<'PY' || fail "the typed document"
import json, sqlite3, sys
last = json.loads(sys.argv[1])["last"]
on_disk = open(sys.argv[2], encoding="utf-8").read()
assert on_disk == last + "\n", repr(on_disk)
row = sqlite3.connect(sys.argv[3]).execute("SELECT value FROM settings WHERE key = 'soulMarkdown'").fetchone()
assert row and json.loads(row[0]) == last, row
PY
grep -q 'utm_source=vorendale_desktop' "$VORENDALE_OPENER_LOG" || fail "Upgrade did not reach the opener: $(cat "$VORENDALE_OPENER_LOG" 2>/dev/null)"
echo "ok: SOUL.md and its field end with the last text typed; About shows 1.6.14; Upgrade opens the download page"

# 2. A release offered to a macOS page: downloaded, its folder opened, the program quits.
PACKAGES="$TEST_ROOT/packages"
mkdir -p "$PACKAGES"
head -c 300000 /dev/urandom >"$PACKAGES/Vorendale-1.7.0.dmg"
start_probe_server "$PACKAGES"
export PACKAGE_URL="http://127.0.0.1:$PROBE_PORT/Vorendale-1.7.0.dmg"
export VORENDALE_TEST_HTTP_ALLOW="http://127.0.0.1:$PROBE_PORT/*"
cat > "$TEST_ROOT/download.sh" <<'SCENARIO'
eval_page "$(cat "$SETTINGS_JS")"$'\n'"const packageUrl = \"$PACKAGE_URL\";"'
  pretendMac();
  await scriptRelease({ package_version: "1.7.0", package_name: "Vorendale-1.7.0.dmg", package_size: 293, package_download_url: packageUrl });
  await openSettings("About");
  (await until(() => button(/^Download latest version$/), "the offered update")).click();
  (await until(() => button(/^Download Now$/), "the download dialog")).click();
  await until(() => withText("[role=dialog]", /Ready To Install/), "the install-ready dialog", 60);
  button(/^Quit Current App$/).click();
  await sleep(60000);
  return "the program did not quit";'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/download.sh")
[ "$out" = "exit=0" ] || fail "the download ends with the program quitting (exit 0, no result): $out $(tail -20 "$TEST_ROOT/stderr.log")"
cmp -s "$PACKAGES/Vorendale-1.7.0.dmg" "$HOME/Downloads/Vorendale/Vorendale-1.7.0.dmg" || fail "the package in ~/Downloads/Vorendale"
grep -qx "$HOME/Downloads/Vorendale" "$VORENDALE_API_OPEN_LOG" || fail "the folder was not opened: $(cat "$VORENDALE_API_OPEN_LOG" 2>/dev/null)"
echo "ok: the package landed in ~/Downloads/Vorendale, its folder opened and Quit Current App exited 0"

# 3. A package name that is a path is refused before any file is written.
cat > "$TEST_ROOT/bad-name.sh" <<'SCENARIO'
eval_page "$(cat "$SETTINGS_JS")"$'\n'"const packageUrl = \"$PACKAGE_URL\";"'
  pretendMac();
  await scriptRelease({ package_version: "1.7.0", package_name: "../../.bashrc", package_size: 293, package_download_url: packageUrl });
  await openSettings("About");
  (await until(() => button(/^Download latest version$/), "the offered update")).click();
  (await until(() => button(/^Download Now$/), "the download dialog")).click();
  return (await until(() => document.querySelector("[data-testid=update-line].field-error"), "the failure")).textContent;'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/bad-name.sh")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "the bad package name: $out"
expect_json "$(sed -n 1p <<<"$out")" 'r == "Update metadata has invalid package_name"'
[ ! -e "$HOME/.bashrc" ] && [ ! -e "$HOME/Downloads/.bashrc" ] || fail "a file was written for ../../.bashrc"
[ "$(ls "$HOME/Downloads/Vorendale")" = "Vorendale-1.7.0.dmg" ] || fail "the download folder changed: $(ls -a "$HOME/Downloads/Vorendale")"
echo "ok: a package name of ../../.bashrc writes nothing"

# 4. Clearing tasks only.
python3 - "$DB" <<'PY'
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.execute("INSERT INTO sessions (id, prompt) VALUES ('s1', 'kept session')")
con.execute("INSERT INTO tasks (id, session_id, task_index, prompt) VALUES ('t1', 's1', 1, 'cleared task')")
con.execute("INSERT INTO messages (task_id, type, content) VALUES ('t1', 'user', 'hello')")
con.execute("INSERT INTO knowledge_docs (filename, file_type, file_path, file_size, content_type) VALUES ('kept.txt', 'txt', '', 1, 'text')")
con.commit()
PY
mkdir -p "$HOME/.vorendale/sessions/s1" && echo work >"$HOME/.vorendale/sessions/s1/result.md"
cat > "$TEST_ROOT/clear.sh" <<'SCENARIO'
eval_page "$(cat "$SETTINGS_JS")"'
  await openSettings("Data");
  (await until(() => button(/^Clear$/), "the Clear button")).click();
  (await until(() => withText("[role=dialog] .data-choice", /Clear Tasks Only/), "the choices")).click();
  (await until(() => button(/^Yes, Clear$/), "the confirmation")).click();
  await until(() => button(/^Success$/), "the cleared state");
  return true;'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/clear.sh")
[ "$out" = $'true\nexit=0' ] || fail "clearing tasks: $out $(tail -20 "$TEST_ROOT/stderr.log")"
[ ! -e "$HOME/.vorendale/sessions" ] || fail "the sessions folder is still there"
python3 - "$DB" <<'PY' || fail "the rows after clearing tasks"
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
count = lambda table: con.execute(f"SELECT count(*) FROM {table}").fetchone()[0]
assert count("tasks") == 0 and count("messages") == 0, (count("tasks"), count("messages"))
assert con.execute("SELECT id FROM sessions").fetchall() == [("s1",)]
assert con.execute("SELECT filename FROM knowledge_docs").fetchall() == [("kept.txt",)]
PY
echo "ok: clearing tasks removed the session folders, tasks and messages, and kept sessions and knowledge"

# 5. Export and import through the file choosers (answered by VORENDALE_TEST_DIALOG). An imported
# language "fr" is stored as "" (detection), which the page then settles to the English of this locale.
DIALOG="$TEST_ROOT/dialog-answers"
printf '%s\n' "$HOME/backup.json" "$HOME/no-tasks.json" "$HOME/french.json" >"$DIALOG"
echo '{"version":1,"settings":{"appNameEn":"Never"}}' >"$HOME/no-tasks.json"
echo '{"version":1,"tasks":[],"settings":{"language":"fr","appNameEn":"Imported Lab"}}' >"$HOME/french.json"
cat > "$TEST_ROOT/backup.sh" <<'SCENARIO'
VORENDALE_TEST_DIALOG="$DIALOG" eval_page "$(cat "$SETTINGS_JS")"'
  await openSettings("Data");
  button(/^Export$/).click();
  await until(() => button(/^Success$/), "the export");
  await until(() => button(/^Export$/), "the export card back to idle", 10);
  button(/^Import$/).click();
  const refused = (await until(() => document.querySelector(".data-card .field-error"), "the refused import")).textContent;
  await until(() => !document.querySelector(".data-card .field-error"), "the error state to end", 10);
  button(/^Import$/).click();
  await until(() => withText("button", /^Success$/), "the import");
  return refused;'
SCENARIO
export DIALOG
out=$(in_xvfb "$TEST_ROOT/backup.sh")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "export and import: $out $(tail -20 "$TEST_ROOT/stderr.log")"
expect_json "$(sed -n 1p <<<"$out")" 'r == "Invalid data format"'
python3 - "$HOME/backup.json" <<'PY' || fail "the exported file"
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
backup = json.loads(text)
assert backup["version"] == 1 and "tasks" in backup and "messages" in backup, list(backup)
assert "tarnwickSession" not in backup["settings"] and "tarnwickBootstrap" not in backup["settings"]
assert "accessToken" not in text and "access_token" not in text
PY
cat > "$TEST_ROOT/after-import.sh" <<'SCENARIO'
eval_page '
  const ready = await until(() => {
    withText("button", /^Skip/)?.click();
    return document.querySelector(".auth-dialog") || [...document.querySelectorAll("button")].find((b) => b.getAttribute("aria-label") === "Settings");
  }, "the interface", 120);
  return { shown: Boolean(ready), title: document.title, language: JSON.parse(localStorage.getItem("vorendale_settings")).language };'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/after-import.sh")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "the interface after importing language fr: $out"
expect_json "$(sed -n 1p <<<"$out")" 'r["shown"] and r["language"] in ("", "en-US") and r["title"] == "Imported Lab"'
echo "ok: the export leaves out the account keys; an import without tasks is refused; language fr imports as detection and the interface works"
