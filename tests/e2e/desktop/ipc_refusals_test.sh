# Who may reach the IPC bridge, as one table: only our page in the top frame, with its token. Every
# frame kind the page shows (a sub-frame, a sandboxed one, the HTML preview's object-address frame, the
# live preview's localhost frame, a data: frame), a page on localhost in the top frame, and raw
# messages with a missing or forged token are refused. A few rows of the file scope, the native HTTP
# client (with the test aid letting the probe server in) and the opener go through the bridge too.
source "$(dirname "$0")/lib.sh"

site="$TEST_ROOT/site"
mkdir -p "$site"
# The probe a frame (or a page) runs: what it can see of the bridge, and what its raw messages get.
cat > "$site/probe.js" <<'JS'
(async () => {
  const out = { bridge: typeof window.__VORENDALE_IPC__, api: typeof window.__VORENDALE__, errors: [] };
  try { out.parentBridge = typeof parent.__VORENDALE_IPC__; } catch (e) { out.parentBridge = "blocked"; }
  for (const token of [undefined, "0123456789abcdef0123456789abcdef"]) {
    try {
      out.reply = await window.webkit.messageHandlers.ipc.postMessage(
        JSON.stringify({ cmd: "fs:read_text_file", args: { path: "/etc/hostname" }, token }));
    } catch (e) { out.errors.push(e.message); }
  }
  if (parent !== window) parent.postMessage(out, "*");
  else await fetch("/posted", { method: "POST", body: JSON.stringify(out) });
})();
JS
{ echo '<!doctype html><meta charset="utf-8"><script>'; cat "$site/probe.js"; echo '</script>'; } >"$site/probe.html"
export SITE="$site"
echo "home note" >"$HOME/notes.md"
ln -s /etc "$HOME/etc-link"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
start_probe_server "$SITE"
VORENDALE_TEST_HTTP_ALLOW="http://127.0.0.1:$PROBE_PORT/*" eval_in_app "const probeUrl = 'http://localhost:$PROBE_PORT/probe.html';
  const probe = $(python3 -c 'import json,sys; print(json.dumps(open(sys.argv[1]).read()))' "$SITE/probe.js");
  const home = $(python3 -c 'import json,os; print(json.dumps(os.environ["HOME"]))');"'
  const handler = window.webkit.messageHandlers.ipc;
  const settle = (p) => p.then((v) => ({ reply: v }), (e) => ({ error: typeof e === "string" ? e : e.message }));
  const raw = (message) => settle(handler.postMessage(message));
  const rows = {};
  rows["top frame, no token"] = await raw(JSON.stringify({ cmd: "app:name", args: {} }));
  rows["top frame, forged token"] = await raw(JSON.stringify({ cmd: "app:name", args: {}, token: "0123456789abcdef0123456789abcdef" }));
  rows["top frame, empty token"] = await raw(JSON.stringify({ cmd: "app:name", args: {}, token: "" }));
  rows["top frame, token of another type"] = await raw(JSON.stringify({ cmd: "app:name", args: {}, token: 1 }));
  rows["top frame, our bridge"] = await settle(window.__VORENDALE_IPC__.invoke("app:name", {}));
  const blobPage = URL.createObjectURL(new Blob(["<script>" + probe + "<\/script>"], { type: "text/html" }));
  const frames = [
    ["sub-frame", { srcdoc: "<script>" + probe + "<\/script>" }],
    ["sandboxed frame", { srcdoc: "<script>" + probe + "<\/script>", sandbox: "allow-scripts" }],
    ["HTML preview frame", { src: blobPage, sandbox: "allow-scripts" }],
    ["live preview frame", { src: probeUrl, sandbox: "allow-scripts allow-forms allow-popups" }],
    ["localhost frame", { src: probeUrl }],
    ["data frame", { src: "data:text/html," + encodeURIComponent("<script>" + probe + "<\/script>") }],
  ];
  for (const [name, attributes] of frames) {
    rows[name] = await new Promise((resolve) => {
      const f = document.createElement("iframe");
      for (const [key, value] of Object.entries(attributes)) f.setAttribute(key, value);
      const done = (value) => { removeEventListener("message", onMessage); clearTimeout(timer); f.remove(); resolve(value); };
      const onMessage = (e) => { if (e.source === f.contentWindow) done({ frame: e.data }); };
      const timer = setTimeout(() => done({ error: "the frame did not report" }), 10000);
      addEventListener("message", onMessage);
      document.body.appendChild(f);
    });
  }
  const read = (path) => settle(window.__VORENDALE_IPC__.invoke("fs:read_text_file", { path }));
  rows["file in home"] = await read(home + "/notes.md");
  rows["file outside home"] = await read("/etc/hostname");
  rows["dot dot out of home"] = await read(home + "/../../../../../../../../etc/hostname");
  rows["link under home to /etc"] = await read(home + "/etc-link/hostname");
  rows["relative path"] = await read("notes.md");
  // The native HTTP client, with the probe server let in by the test aid: refused before any traffic.
  const port = new URL(probeUrl).port;
  const allowedBase = "http://127.0.0.1:" + port;
  const fetchStatus = async (url) => {
    const { rid } = await window.__VORENDALE_IPC__.invoke("http:fetch", { url });
    const head = await window.__VORENDALE_IPC__.invoke("http:fetch_send", { rid });
    await window.__VORENDALE_IPC__.invoke("http:fetch_cancel", { rid });
    return head.status;
  };
  rows["http to the allowed address"] = await settle(fetchStatus(allowedBase + "/http-allowed"));
  rows["http to localhost, outside the scope"] = await settle(fetchStatus("http://localhost:" + port + "/http-refused-host"));
  rows["http with user info naming the allowed address"] = await settle(fetchStatus("http://127.0.0.1:" + port + "@localhost:" + port + "/http-refused-userinfo"));
  rows["http redirect out of the scope"] = await settle(fetchStatus(allowedBase + "/redirect?to=" + encodeURIComponent("http://localhost:" + port + "/http-refused-redirect")));
  // The opener, which only logs here.
  const open = (url) => settle(window.__VORENDALE_IPC__.invoke("opener:open_url", { url }));
  rows["open a file address"] = await open("file:///etc/passwd");
  rows["open javascript"] = await open("javascript:alert(1)");
  rows["open data"] = await open("data:text/html,x");
  rows["open https on a port"] = await open("https://example.org:8443/opened");
  rows["open mailto"] = await open("mailto:opened@example.org");
  return rows;'
# A page on localhost in the top frame: it stays in the window (the navigation guard lets loopback
# pages load) and reports by POST what its raw messages got.
start_app
control "script location.href = 'http://localhost:$PROBE_PORT/probe.html'"
wait_for 30 test -s "$SITE/posted.log" || fail "the localhost page did not report"
stop_app
sed -n 1p "$SITE/posted.log"
kill $PROBE_SERVER_PID
SCENARIO
export VORENDALE_OPENER_LOG="$TEST_ROOT/opener.log"
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out $(cat "$TEST_ROOT/stderr.log" 2>/dev/null)"
python3 - "$(sed -n 1p <<<"$out")" "$(sed -n 3p <<<"$out")" "$HOME" "$SITE/requests.log" "$VORENDALE_OPENER_LOG" <<'PY' || exit 1
import json, sys
rows = json.loads(sys.argv[1])
rows["localhost page in the top frame"] = {"frame": json.loads(sys.argv[2])}
home = sys.argv[3]
requests = open(sys.argv[4]).read().splitlines()
opened = sorted(open(sys.argv[5]).read().splitlines())
# The paths asked for (a 404 is logged twice: the request and its error).
rows["no refused address reached the server"] = {"requests": sorted({r for r in requests if r.startswith("GET /http-")})}
rows["the opener got only the allowed addresses"] = {"opened": opened}
not_top = "IPC refused: the call does not come from the main window's page"
not_ours = "IPC refused: the window does not show the program's own page"
refused_frame = lambda text: {"bridge": "undefined", "api": "undefined", "errors": [text, text]}
def path_refused(path):
    return {"error": f"Command fs:read_text_file: path not allowed: {path}"}
http_refused = lambda r: "address not allowed: " in r.get("error", "") and "reply" not in r
opener_refused = lambda url: {"error": f"Command opener:open_url: address not allowed: {url}"}
expected = {
    "top frame, no token": lambda r: r == {"error": not_top},
    "top frame, forged token": lambda r: r == {"error": not_top},
    "top frame, empty token": lambda r: r == {"error": not_top},
    "top frame, token of another type": lambda r: r == {"error": not_top},
    "top frame, our bridge": lambda r: r == {"reply": "Vorendale"},
    "sub-frame": lambda r: {k: v for k, v in r["frame"].items() if k != "parentBridge"} == refused_frame(not_top),
    "sandboxed frame": lambda r: r["frame"] == {**refused_frame(not_top), "parentBridge": "blocked"},
    "HTML preview frame": lambda r: r["frame"] == {**refused_frame(not_top), "parentBridge": "blocked"},
    "live preview frame": lambda r: r["frame"] == {**refused_frame(not_top), "parentBridge": "blocked"},
    "localhost frame": lambda r: r["frame"] == {**refused_frame(not_top), "parentBridge": "blocked"},
    "data frame": lambda r: r["frame"] == {**refused_frame(not_top), "parentBridge": "blocked"},
    "localhost page in the top frame": lambda r: r["frame"] == {**refused_frame(not_ours), "parentBridge": "undefined"},
    "file in home": lambda r: r == {"reply": "home note\n"},
    "file outside home": lambda r: r == path_refused("/etc/hostname"),
    "dot dot out of home": lambda r: r == path_refused(home + "/../../../../../../../../etc/hostname"),
    "link under home to /etc": lambda r: r == path_refused(home + "/etc-link/hostname"),
    "relative path": lambda r: r == path_refused("notes.md"),
    "http to the allowed address": lambda r: r == {"reply": 404},
    "http to localhost, outside the scope": http_refused,
    "http with user info naming the allowed address": http_refused,
    "http redirect out of the scope": http_refused,
    "no refused address reached the server": lambda r: r == {"requests": ["GET /http-allowed"]},
    "open a file address": lambda r: r == opener_refused("file:///etc/passwd"),
    "open javascript": lambda r: r == opener_refused("javascript:alert(1)"),
    "open data": lambda r: r == opener_refused("data:text/html,x"),
    "open https on a port": lambda r: r == {"reply": None},
    "open mailto": lambda r: r == {"reply": None},
    "the opener got only the allowed addresses":
        lambda r: r == {"opened": ["https://example.org:8443/opened", "mailto:opened@example.org"]},
}
failed = [f"{name}: got {json.dumps(rows.get(name))}" for name, holds in expected.items()
          if name not in rows or not holds(rows[name])]
if failed:
    print("FAIL: rows that do not hold:\n  " + "\n  ".join(failed), file=sys.stderr)
    sys.exit(1)
print(f"ok: {len(expected)} IPC rows hold")
PY
