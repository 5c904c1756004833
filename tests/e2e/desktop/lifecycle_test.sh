# The window's life: closing hides it and the program stays; the tray's "show" item, a click on the
# tray icon and a second launch (with arguments, which change nothing) bring it back; the tray's
# "quit" item and SIGTERM end the program with code 0; a killed instance does not block the next.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
start_app
wait_for 30 main_window_shown || fail "no window"
control close
wait_for 10 main_window_hidden || fail "close did not hide the window"
kill -0 "$APP_PID" || fail "the program ended on close"
control tray show
wait_for 10 main_window_shown || fail "the tray's show item did not bring the window back"

control close
wait_for 10 main_window_hidden || fail "second close"
control tray-click
wait_for 10 main_window_shown || fail "a click on the tray icon did not bring the window back"

# A second launch hands over, ends with 0 before opening a window, and the first window shows.
control close
wait_for 10 main_window_hidden || fail "third close"
timeout 20 "$APP" --new-window https://example.org/ >"$TEST_ROOT/second.log" 2>&1 || fail "second launch exit code $?"
wait_for 10 main_window_shown || fail "a second launch did not bring the window back"
[ "$(xwininfo -root -tree | grep -c 1200x800)" = 1 ] || fail "a second window was opened"

control tray quit
wait "$APP_PID" || fail "tray quit: exit code $?"

# SIGTERM (and the other exit signals) go through the same exit path.
for signal in TERM INT HUP; do
  start_app
  wait_for 30 main_window_shown || fail "no window"
  kill -$signal "$APP_PID"
  wait "$APP_PID" || fail "SIG$signal: exit code $?"
done
# An instance killed outright leaves its socket file behind; the next launch still becomes primary.
start_app
wait_for 30 main_window_shown || fail "no window"
kill -9 "$APP_PID"; wait "$APP_PID" 2>/dev/null
start_app
wait_for 30 main_window_shown || fail "no window after a killed instance"
stop_app
echo done
SCENARIO
[ "$(in_xvfb "$TEST_ROOT/scenario.sh")" = done ] || fail "scenario"
echo "ok: close hides, show/click/second launch restore, quit and signals exit 0"
