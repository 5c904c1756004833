# WebDriver drives the real window when VORENDALE_AUTOMATION=1 and --automation are both given: the
# driver opens our page and calls the bridge from it.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
VORENDALE_AUTOMATION=1 WebKitWebDriver --port="$port" >"$TEST_ROOT/driver.log" 2>&1 &
wait_for 20 curl -sf "http://127.0.0.1:$port/status" || fail "driver did not start"
base="http://127.0.0.1:$port/session"
caps=$(python3 -c 'import json, sys; print(json.dumps({"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": sys.argv[1], "args": ["--automation"]}}}}))' "$APP")
session=$(curl -s -m 60 -XPOST "$base" -H 'Content-Type: application/json' -d "$caps")
sid=$(python3 -c 'import json, sys; print(json.loads(sys.argv[1])["value"]["sessionId"])' "$session") ||
  fail "no session: $session"
curl -s -m 30 -XPOST "$base/$sid/url" -H 'Content-Type: application/json' -d '{"url":"vorendale://localhost/"}' >/dev/null
script='const done = arguments[arguments.length - 1]; window.__VORENDALE_IPC__.invoke("greet", { name: "driver" }).then(done, (e) => done("error: " + e));'
body=$(python3 -c 'import json, sys; print(json.dumps({"script": sys.argv[1], "args": []}))' "$script")
curl -s -m 30 -XPOST "$base/$sid/execute/async" -H 'Content-Type: application/json' -d "$body"
echo
curl -s -m 30 -XDELETE "$base/$sid" >/dev/null
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh" | tail -1)
expect_json "$out" 'r["value"].startswith("Hello, driver!")'
echo "ok: WebDriver session on the real window"
