# The window's life: closing hides it and the program stays; the tray's "show" item, a click on the
# tray icon and a second launch (with arguments, which change nothing) bring it back, also a launch
# while the instance does not answer for a while (it waits, never becoming a second instance); the
# tray's "quit" item and SIGTERM end the program with code 0, at once even while a command runs; a
# killed instance does not block the next.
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

# A launch while the instance does not answer (stopped here; busy is the same) waits for it rather
# than becoming a second instance, and hands over once the instance answers.
control close
wait_for 10 main_window_hidden || fail "fourth close"
wait_for 30 lsof -ti tcp:2620 -sTCP:LISTEN || fail "no API server"
server=$(lsof -ti tcp:2620 -sTCP:LISTEN | head -1)
kill -STOP "$APP_PID"
"$APP" >"$TEST_ROOT/waiting.log" 2>&1 &
waiting=$!
# It says once that it waits (after its first attempt ran out of time); a launch that started on its
# own would print its start-up lines instead.
wait_for 60 grep -q 'Waiting for the running instance\|\[API\]' "$TEST_ROOT/waiting.log"
sleep 1
kill -0 $waiting 2>/dev/null || { kill -CONT "$APP_PID"; fail "the launch did not wait for the stopped instance"; }
grep -q '\[API\]' "$TEST_ROOT/waiting.log" && { kill -CONT "$APP_PID"; fail "the launch started on its own: $(cat "$TEST_ROOT/waiting.log")"; }
[ "$(xwininfo -root -tree | grep -c 1200x800)" = 1 ] || { kill -CONT "$APP_PID"; fail "a second window was opened"; }
kill -CONT "$APP_PID"
wait $waiting || fail "the waiting launch: exit code $?"
wait_for 10 main_window_shown || fail "the waiting launch did not bring the window back"
[ "$(xwininfo -root -tree | grep -c 1200x800)" = 1 ] || fail "a second window after the wait"
grep -q '\[API\]' "$TEST_ROOT/waiting.log" && fail "the waiting launch started on its own: $(cat "$TEST_ROOT/waiting.log")"
lsof -ti tcp:2620 -sTCP:LISTEN | grep -qx "$server" ||
  fail "the instance's API server was swept: $server, now $(lsof -ti tcp:2620 -sTCP:LISTEN | tr '\n' ' ')"

control tray quit
wait "$APP_PID" || fail "tray quit: exit code $?"

# Quitting while an asynchronous command runs (a read of a pipe nobody writes to): the window goes at
# once, the command is abandoned, and the program ends with 0 within a few seconds.
mkdir -p "$HOME/.vorendale"
mkfifo "$HOME/.vorendale/stalled"
start_app
wait_for 30 main_window_shown || fail "no window"
control "script window.__VORENDALE_IPC__.invoke('fs:read_text_file', { path: '$HOME/.vorendale/stalled' })"
sleep 2
control tray quit
wait_for 2 eval '! main_window_shown' || fail "the window stayed after quit"
( sleep 10; kill -9 "$APP_PID" 2>/dev/null ) >/dev/null 2>&1 &
watchdog=$!
wait "$APP_PID"; code=$?
kill $watchdog 2>/dev/null
[ $code = 0 ] || fail "quit during a command: exit code $code"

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
# The display removes the killed instance's window in its own time; until it has, the window found
# below could be that one, and the stop would reach the next launch before it handles signals.
wait_for 10 eval '! main_window_up' || fail "the killed instance's window stayed"
start_app
wait_for 30 main_window_shown || fail "no window after a killed instance"
stop_app
echo done
SCENARIO
[ "$(in_xvfb "$TEST_ROOT/scenario.sh")" = done ] || fail "scenario"
echo "ok: close hides, show/click/second launch restore (a launch waits for a stopped instance), quit and signals exit 0, also during a command"
