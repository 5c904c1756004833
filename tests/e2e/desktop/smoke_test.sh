# The program comes up with its 1200×800 main window and leaves with code 0 on SIGTERM.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
"$APP" >"$TEST_ROOT/out.log" 2>&1 &
pid=$!
wait_for 30 main_window_up || { kill -9 $pid; echo "no window"; exit 1; }
kill -TERM $pid
wait $pid
echo "exit=$?"
SCENARIO
result=$(in_xvfb "$TEST_ROOT/scenario.sh")
[ "$result" = "exit=0" ] || { cat "$TEST_ROOT/out.log" >&2; fail "expected a window and exit 0, got: $result"; }
echo "ok: window shown, exit 0"
