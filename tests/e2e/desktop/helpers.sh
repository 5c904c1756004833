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
