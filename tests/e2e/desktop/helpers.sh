# Functions for desktop test scripts, also sourced by the parts that run inside the virtual display.

fail() { echo "FAIL: $*" >&2; exit 1; }

# wait_for TIMEOUT_SECONDS CMD...: polls CMD every 100 ms until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# The main window (1200×800) is mapped on the display.
main_window_up() { xwininfo -root -tree | grep -q '1200x800'; }

# The X id of the main window (the 1200×800 top-level window).
main_window_id() { xwininfo -root -tree | awk '/1200x800/ {print $1; exit}'; }
# The main window's map state: IsViewable, IsUnMapped or IsUnviewable.
main_window_state() {
  local id; id=$(main_window_id)
  [ -n "$id" ] && xwininfo -id "$id" | awk '/Map State/ {print $3}'
}
main_window_shown() { [ "$(main_window_state)" = IsViewable ]; }
main_window_hidden() { [ "$(main_window_state)" = IsUnMapped ]; }

# eval_in_app BODY [ARGS...]: runs the program with VORENDALE_TEST_EVAL=BODY and prints the JSON
# the body returned (the program's own exit code is printed on the line after it as "exit=N").
# The run may take EVAL_TIMEOUT seconds (60 unless set).
eval_in_app() {
  local body=$1; shift
  local out
  out=$(VORENDALE_TEST_EVAL="$body" timeout "${EVAL_TIMEOUT:-60}" "$APP" "$@" 2>>"$TEST_ROOT/stderr.log")
  local code=$?
  printf '%s\n' "$out" | sed -n 's/^VORENDALE_TEST_EVAL_RESULT //p'
  echo "exit=$code"
}

# expect_json JSON PYTHON_EXPRESSION: the expression (over `r`, the parsed JSON) must be true.
expect_json() {
  python3 - "$1" "$2" <<'PY' || exit 1
import json, sys
r = json.loads(sys.argv[1])
if not eval(sys.argv[2]):
    print(f"FAIL: expected {sys.argv[2]} of {json.dumps(r, ensure_ascii=False)}", file=sys.stderr)
    sys.exit(1)
PY
}

# start_probe_server DIR: serves DIR on a free loopback port (IPv4 and IPv6), recording every POST
# body to DIR/posted.log; sets PROBE_PORT (and PROBE_SERVER_PID).
start_probe_server() {
  python3 "$DESKTOP_TEST_DIR/probe_server.py" "$1" >"$1/port" 2>"$1/server.log" &
  PROBE_SERVER_PID=$!
  wait_for 20 test -s "$1/port" || fail "probe server did not start"
  PROBE_PORT=$(cat "$1/port")
}

# start_app [ARGS...]: starts the program in the background with a test control FIFO; sets APP_PID.
# `control LINE` then stands in for the window system and the tray ("close", "tray show", …).
start_app() {
  CONTROL="$TEST_ROOT/control.$RANDOM"
  mkfifo "$CONTROL"
  VORENDALE_TEST_CONTROL="$CONTROL" "$APP" "$@" >>"$TEST_ROOT/out.log" 2>&1 &
  APP_PID=$!
}
control() { echo "$*" >"$CONTROL"; }

# stop_app: SIGTERM, then the exit code must be 0.
stop_app() {
  kill -TERM "$APP_PID"
  wait "$APP_PID" || fail "exit code $? after SIGTERM"
}

# eval_page BODY [ARGS...]: eval_in_app with the page helpers of page_helpers.js (until, withText,
# typeInto, pressEnter, signInNewAccount) available to BODY.
eval_page() {
  local body=$1; shift
  eval_in_app "$(cat "$DESKTOP_TEST_DIR/page_helpers.js")"$'\n'"$body" "$@"
}
