# The navigation guard: http(s) pages on localhost, 127.0.0.1 and [::1] stay in the window (and get
# no bridge: their raw messages are refused); any other web address goes to the system opener.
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
# Outside addresses go to the opener and the page stays.
eval_in_app '
  for (const url of ["https://example.org/docs?q=1", "http://127.0.0.2:8080/", "http://x.localhost/",
                     "http://LOCALHOST.example/"]) {
    location.href = url;
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
  return location.href;'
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
[ "$(sed -n 4p <<<"$out")" = '"vorendale://localhost/"' ] || fail "the page left: $out"
[ "$(sed -n 5p <<<"$out")" = "exit=0" ] || fail "eval run: $out"
expected='https://example.org/docs?q=1
http://127.0.0.2:8080/
http://x.localhost/
http://localhost.example/'
[ "$(cat "$VORENDALE_OPENER_LOG")" = "$expected" ] || fail "opener log: $(cat "$VORENDALE_OPENER_LOG")"
echo "ok: loopback pages stay without the bridge, outside addresses go to the opener"
