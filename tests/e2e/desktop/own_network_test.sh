# Each desktop test runs in a network namespace of its own where the machine allows it: the program a
# test starts sweeps port 2620 at its start and exit, and that sweep must not reach a server on the
# port outside the test (a Vorendale the user has open, another checkout's tests).
set -euo pipefail
: "${VORENDALE_APP_DIR:?run through ctest}"
DIR=$(cd "$(dirname "$0")" && pwd)
OUTSIDE=$(mktemp -d "${TMPDIR:-/tmp}/vorendale-outside-XXXXXX")
python3 -m http.server 2620 --bind 127.0.0.1 >/dev/null 2>&1 &
squatter=$!
trap 'kill $squatter 2>/dev/null; rm -rf "$OUTSIDE"' EXIT
listening() { lsof -ti tcp:2620 -sTCP:LISTEN >/dev/null 2>&1; }
for _ in $(seq 100); do listening && break; sleep 0.1; done
listening || { echo "FAIL: the outside server did not listen" >&2; exit 1; }

# A test as the others are written: it starts the program, which sweeps the port, and ends it.
cat > "$OUTSIDE/inner_test.sh" <<TEST
source "$DIR/lib.sh"
echo "namespace: \${VORENDALE_OWN_NETNS:-}" >"$OUTSIDE/namespace"
cat > "\$TEST_ROOT/scenario.sh" <<'SCENARIO'
start_app
wait_for 30 main_window_shown || fail "no window"
wait_for 30 grep -q 'API SIDECAR SETUP COMPLETE' "\$TEST_ROOT/out.log" || fail "no server start"
stop_app
SCENARIO
in_xvfb "\$TEST_ROOT/scenario.sh"
TEST
bash "$OUTSIDE/inner_test.sh"
if [ "$(cat "$OUTSIDE/namespace")" = "namespace: 0" ]; then
  echo "skipped: this machine gives the tests no network namespace of their own"
  exit 77
fi
kill -0 $squatter 2>/dev/null || { echo "FAIL: a desktop test's sweep killed the server outside it" >&2; exit 1; }
echo "ok: the test ran in its own network namespace; the server outside survived its sweeps"
