# The navigation guard: http(s) pages on localhost, 127.0.0.1 and [::1] stay in the window (and get
# no bridge: their raw messages are refused); any other web address goes to the system opener, and
# so do the links the opener's click watcher takes.
source "$(dirname "$0")/lib.sh"

site="$TEST_ROOT/site"
mkdir -p "$site"
cat > "$site/probe.html" <<'HTML'
<!doctype html><meta charset="utf-8"><script>
(async () => {
  const out = { href: location.href, bridge: typeof window.__VORENDALE_IPC__, api: typeof window.__VORENDALE__ };
  for (const token of [undefined, "guess"]) {
    try {
      out.reply = await window.webkit.messageHandlers.ipc.postMessage(
        JSON.stringify({ cmd: "greet", args: { name: "probe" }, token }));
    } catch (e) { (out.errors = out.errors || []).push(e.message); }
  }
  await fetch("/posted", { method: "POST", body: JSON.stringify(out) });
})();
</script>
HTML
export SITE="$site"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
posted_at_least() { [ "$(cat "$SITE/posted.log" 2>/dev/null | wc -l)" -ge "$1" ]; }
start_probe_server "$SITE"
port=$PROBE_PORT
# Pages on the loopback hosts stay in the window: the probe page loads there and reports back.
n=0
for url in "http://localhost:$port/probe.html" "http://127.0.0.1:$port/probe.html?from=guard#x" \
           "http://[::1]:$port/probe.html"; do
  n=$((n + 1))
  start_app
  control "script location.href = '$url'"
  wait_for 30 posted_at_least $n || fail "$url did not stay in the window"
  stop_app
done
cat "$SITE/posted.log"
# Outside addresses go to the opener and the page stays; so do the links the opener's click watcher
# takes: Control or Shift + click, and links that open a new window (not with the Super or Alt key),
# with http, https, mailto or tel addresses.
opened_at_least() { [ "$(cat "$VORENDALE_OPENER_LOG" 2>/dev/null | wc -l)" -ge "$1" ]; }
start_app
n=0
for url in "https://example.org/docs?q=1" "http://127.0.0.2:8080/" "http://x.localhost/" "http://LOCALHOST.example/"; do
  n=$((n + 1))
  control "script location.href = '$url'"
  wait_for 30 opened_at_least $n || fail "$url did not reach the opener"
done
control 'script window.clickLink = (href, target, keys) => { const a = document.createElement("a"); a.href = href; if (target) a.target = target; document.body.appendChild(a); a.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, button: 0, ...keys })); a.remove(); }'
control 'script clickLink("file:///etc/passwd", null, { ctrlKey: true })'
control 'script clickLink("mailto:alt@example.org", "_blank", { altKey: true })'
control 'script clickLink("mailto:super@example.org", "_blank", { metaKey: true })'
control 'script clickLink("https://example.org/ctrl", null, { ctrlKey: true })'
control 'script clickLink("tel:+4912345", null, { shiftKey: true })'
control 'script clickLink("mailto:new@example.org", "_blank", {})'
wait_for 30 opened_at_least 7 || fail "the click watcher did not open the links: $(cat "$VORENDALE_OPENER_LOG")"
control "script fetch('http://localhost:$port/posted', { method: 'POST', mode: 'no-cors', body: JSON.stringify({ href: location.href }) })"
wait_for 30 posted_at_least 4 || fail "the page did not report back"
stop_app
sed -n 4p "$SITE/posted.log"
kill $PROBE_SERVER_PID
SCENARIO
export VORENDALE_OPENER_LOG="$TEST_ROOT/opener.log"
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
for i in 1 2 3; do
  line=$(sed -n ${i}p <<<"$out")
  expect_json "$line" 'r["bridge"] == "undefined" and r["api"] == "undefined" and "reply" not in r'
  expect_json "$line" 'r["errors"] == ["IPC refused: the window does not show the program'"'"'s own page"] * 2'
done
expect_json "$(sed -n 1p <<<"$out")" 'r["href"].startswith("http://localhost:")'
expect_json "$(sed -n 2p <<<"$out")" 'r["href"].startswith("http://127.0.0.1:") and r["href"].endswith("?from=guard#x")'
expect_json "$(sed -n 3p <<<"$out")" 'r["href"].startswith("http://[::1]:")'
expect_json "$(sed -n 4p <<<"$out")" 'r["href"] == "vorendale://localhost/"'
expected='https://example.org/docs?q=1
http://127.0.0.2:8080/
http://x.localhost/
http://localhost.example/
https://example.org/ctrl
tel:+4912345
mailto:new@example.org'
# Each address is opened off the main loop, so links clicked one after another may be logged in either order.
[ "$(sort "$VORENDALE_OPENER_LOG")" = "$(sort <<<"$expected")" ] || fail "opener log: $(cat "$VORENDALE_OPENER_LOG")"
echo "ok: loopback pages stay without the bridge; outside addresses and watched clicks go to the opener"

# Without any application to open an address or a folder with (no applications in the data folders):
# opener:open_url fails with the opener's error, open_installed_skill_private_config with "Failed to
# open {path}: …", and the guard says on standard error which address it could not open.
unset VORENDALE_OPENER_LOG
share="$TEST_ROOT/share"
mkdir -p "$share"
for part in mime glib-2.0 icons fonts; do [ -e "/usr/share/$part" ] && ln -s "/usr/share/$part" "$share/$part"; done
cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
XDG_DATA_DIRS="$TEST_ROOT/share" eval_page '
  const ipc = window.__VORENDALE_IPC__;
  const r = {};
  r.url = await settled(ipc.invoke("opener:open_url", { url: "https://example.org/nowhere" }));
  await ipc.invoke("list_installed_skills", {});
  r.config = await settled(ipc.invoke("open_installed_skill_private_config", { skillCode: "skill-validator" }));
  location.href = "https://example.org/guarded";
  await new Promise((resolve) => setTimeout(resolve, 2000));
  return r;'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
json=$(sed -n 1p <<<"$out")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out $(cat "$TEST_ROOT/stderr.log")"
expect_json "$json" 'isinstance(r["url"], str) and len(r["url"]) > 0'
expect_json "$json" 'isinstance(r["config"], str) and r["config"].startswith("Failed to open ") and "skill-validator" in r["config"]'
grep -q '^\[NavigationGuard\] Failed to open external URL https://example.org/guarded: .' "$TEST_ROOT/stderr.log" ||
  fail "no guard line: $(cat "$TEST_ROOT/stderr.log")"
echo "ok: opener failures reach the caller and the guard's line"
