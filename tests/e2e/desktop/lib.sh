# Shared set-up for the desktop tests: a network namespace of their own, a fresh HOME and XDG folders
# per test, removed at exit, and the program run under its own Xvfb without a session bus.
source "$(dirname "${BASH_SOURCE[0]}")/own_netns.sh"
set -euo pipefail

: "${VORENDALE_APP_DIR:?run through ctest}"
APP="$VORENDALE_APP_DIR/vorendale"

TEST_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/vorendale-desktop-XXXXXX")
cleanup_test_root() {
  if [ -n "${PROBE_SERVER_PID:-}" ]; then kill "$PROBE_SERVER_PID" 2>/dev/null || true; fi
  rm -rf "$TEST_ROOT"
}
trap cleanup_test_root EXIT

export HOME="$TEST_ROOT/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

DESKTOP_TEST_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$DESKTOP_TEST_DIR/helpers.sh"
export APP TEST_ROOT DESKTOP_TEST_DIR

# in_xvfb SCRIPT: runs a bash script inside a fresh virtual display; it may use helpers.sh. The server
# picks its own free display number and reports it once it accepts clients, so tests running side by
# side never race for one display. It never resets: by default an X server resets when its last
# client leaves, and a client connecting meanwhile (the next launch, right after an instance and its
# web processes have ended) is dropped or never answered. It listens only on its abstract socket, which
# belongs to the test's network namespace: the socket file in /tmp/.X11-unix is shared by every
# namespace, so a server there would replace (and at its end remove) the file of another display with
# the same number, and a client could reach another test's server through it. XVFB_SCREEN sets the
# screen's size.
in_xvfb() {
  { echo 'source "$DESKTOP_TEST_DIR/helpers.sh"'
    echo 'trap '"'"'kill -9 $(jobs -p) 2>/dev/null'"'"' EXIT'   # no program outlives its scenario
    cat "$1"; } >"$1.run"
  local number_file="$1.display" display="" status=0 xvfb
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024}x24" -noreset -nolisten tcp -nolisten unix 3>"$number_file" >/dev/null 2>"$1.xvfb.log" &
  xvfb=$!
  for _ in $(seq 400); do
    [ "$(wc -l <"$number_file")" -ge 1 ] && { display=$(head -1 "$number_file"); break; }
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  [[ "$display" =~ ^[0-9]+$ ]] || { kill "$xvfb" 2>/dev/null; fail "Xvfb did not start: $(cat "$1.xvfb.log")"; }
  DISPLAY=":$display" bash "$1.run" || status=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  return "$status"
}

# scenario_json SCRIPT WHAT: runs an eval_page scenario in its own display and prints the JSON it
# returned; fails with the output and the program's last lines when the page body threw.
scenario_json() {
  local out
  out=$(in_xvfb "$1")
  [ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "$2: $out $(tail -20 "$TEST_ROOT/stderr.log" 2>/dev/null)"
  sed -n 1p <<<"$out"
}
