# The IPC bridge: a round trip, the bridge's own errors, the permission check, the refusal of every
# message that does not come from the top frame of our page (sub-frames, sandboxed or not), and large
# replies, which come through the page's extension in the web process.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
# Which processes have the page's extension loaded, looked at while the page runs.
( for _ in $(seq 150); do
    pids=$(grep -l vorendale-page.so /proc/[0-9]*/maps 2>/dev/null | cut -d/ -f3)
    [ -n "$pids" ] && { for p in $pids; do cat "/proc/$p/comm"; done; break; }
    sleep 0.2
  done >"$TEST_ROOT/extension.txt" ) &
eval_in_app '
  const ipc = window.__VORENDALE_IPC__;
  const error = (promise) => promise.then((v) => ({ resolved: v }), (e) => (typeof e === "string" ? e : e.message));
  const r = {};
  r.greet = await ipc.invoke("greet", { name: "Ada" });
  r.arch = await window.__VORENDALE__.invoke("get_desktop_arch");
  r.name = await window.__VORENDALE__.app.name();
  r.version = await ipc.invoke("app:version", {});
  // Asynchronous commands answer from the worker pool, each call to its own promise.
  r.onTop = await Promise.all([true, false, true].map((on) => ipc.invoke("set_always_on_top", { alwaysOnTop: on })));
  r.onTopMistyped = await error(ipc.invoke("set_always_on_top", { alwaysOnTop: "yes" }));
  r.unknown = await error(ipc.invoke("no_such_command", {}));
  r.unknownShell = await error(ipc.invoke("fs:format_disk", {}));
  r.missing = await error(ipc.invoke("greet", {}));
  r.mistyped = await error(ipc.invoke("greet", { name: 7 }));
  r.outside = await error(ipc.invoke("fs:read_text_file", { path: "/etc/passwd" }));
  r.fileUrl = await error(ipc.invoke("opener:open_url", { url: "file:///etc/passwd" }));
  r.windowCommand = await error(ipc.invoke("window:set_title", { value: "x" }));
  const handler = window.webkit.messageHandlers.ipc;
  r.noToken = await error(handler.postMessage(JSON.stringify({ cmd: "greet", args: { name: "x" } })));
  r.badToken = await error(handler.postMessage(JSON.stringify({ cmd: "greet", args: { name: "x" }, token: "0" })));
  // Sub-frames reach the handler too; the frames report what they got back by postMessage.
  const probe = `<script>
    (async () => {
      const out = { bridge: typeof window.__VORENDALE_IPC__ };
      try {
        out.reply = await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({ cmd: "greet", args: { name: "frame" } }));
      } catch (e) { out.error = e.message; }
      parent.postMessage(out, "*");
    })();
  <\/script>`;
  const frame = (sandbox) => new Promise((resolve) => {
    const f = document.createElement("iframe");
    if (sandbox !== null) f.setAttribute("sandbox", sandbox);
    const onMessage = (e) => { if (e.source === f.contentWindow) { removeEventListener("message", onMessage); resolve(e.data); } };
    addEventListener("message", onMessage);
    f.srcdoc = probe;
    document.body.appendChild(f);
  });
  r.frame = await frame(null);
  r.sandboxed = await frame("allow-scripts");
  // Large replies: several at once, megabytes each (in several pieces), with text of every width and
  // JSON escapes; the registration offered by the extension is gone before the page runs.
  r.offer = typeof window.__VORENDALE_BULK__;
  const db = await ipc.invoke("sql:load", { db: "sqlite:vorendale.db" });
  const prefixes = ["é中😀 \"q\" \\ \u0001 ", "plain ", "\u2028𝄞 "];
  const suffix = "x".repeat(100);
  const rows = (count, boom) => "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count +
    ") SELECT i, $1 || i || $2 AS t" + (boom ? ", CASE WHEN i = " + boom + " THEN abs(-9223372036854775808) END AS b" : "") + " FROM n";
  const large = await Promise.all(prefixes.map((prefix) => ipc.invoke("sql:select", {
    db, values: [prefix, suffix], query: rows(50000) })));
  r.large = large.map((rows, k) => ({
    count: rows.length,
    wrong: rows.findIndex((row, i) => row.i !== i + 1 || row.t !== prefixes[k] + (i + 1) + suffix),
  }));
  // A statement that fails after megabytes of rows went ahead: its error, and the next reply whole.
  r.failsLate = await error(ipc.invoke("sql:select", { db, values: ["a", suffix], query: rows(50000, 45000) }));
  r.after = (await ipc.invoke("sql:select", { db, values: ["a", suffix], query: rows(30000) })).length;
  return r;'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
json=$(sed -n 1p <<<"$out")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out $(cat "$TEST_ROOT/stderr.log" 2>/dev/null)"
expect_json "$json" 'r["greet"].startswith("Hello, Ada!") and r["arch"] == "x86_64"'
expect_json "$json" 'r["name"] == "Vorendale" and r["version"] == "1.6.14"'
expect_json "$json" 'r["onTop"] == [None, None, None]'
expect_json "$json" 'r["onTopMistyped"] == "Command set_always_on_top: argument `alwaysOnTop` must be a boolean"'
expect_json "$json" 'r["unknown"] == "Unknown command: no_such_command"'
expect_json "$json" 'r["unknownShell"] == "Command fs:format_disk is not allowed"'
expect_json "$json" 'r["missing"] == "Command greet: missing argument `name`"'
expect_json "$json" 'r["mistyped"] == "Command greet: argument `name` must be a string"'
expect_json "$json" 'r["outside"] == "Command fs:read_text_file: path not allowed: /etc/passwd"'
expect_json "$json" 'r["fileUrl"] == "Command opener:open_url: address not allowed: file:///etc/passwd"'
expect_json "$json" 'r["windowCommand"] == "Command window:set_title is not allowed"'
refused='IPC refused: the call does not come from the main window'"'"'s page'
expect_json "$json" "r['noToken'] == \"$refused\" and r['badToken'] == \"$refused\""
expect_json "$json" "r['frame'] == {'bridge': 'undefined', 'error': \"$refused\"}"
expect_json "$json" "r['sandboxed'] == {'bridge': 'undefined', 'error': \"$refused\"}"
expect_json "$json" 'r["offer"] == "undefined" and r["large"] == [{"count": 50000, "wrong": -1}] * 3'
expect_json "$json" 'r["failsLate"] == "integer overflow" and r["after"] == 30000'
grep -qx WebKitWebProces "$TEST_ROOT/extension.txt" ||
  fail "the page's extension is not loaded in the web process: $(cat "$TEST_ROOT/extension.txt")"
echo "ok: round trip, bridge errors, permission check, frames refused, large replies whole"
