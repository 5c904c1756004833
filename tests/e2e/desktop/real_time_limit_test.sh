# The program and the engine's processes it starts run with a real-time run limit of 10 ms, and the
# engine answers the limit's signal: its real-time threads go back to ordinary scheduling, and the
# program, its page and the page's next frame carry on.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
marker="$HOME/signalled"
# The page waits until the signal was sent, then for a frame.
VORENDALE_TEST_EVAL='
  const ipc = window.__VORENDALE_IPC__;
  while (!(await ipc.invoke("fs:exists", { path: "'"$marker"'" }))) await new Promise((later) => setTimeout(later, 100));
  await new Promise((drawn) => requestAnimationFrame(drawn));
  return true;' timeout 60 "$APP" >"$TEST_ROOT/out.log" 2>>"$TEST_ROOT/stderr.log" &
launch=$!

# The engine's processes are the program's own children (their names cut to 15 letters).
program="" web="" network=""
engine_up() {
  program=$(pgrep -P "$launch" -x vorendale | head -1 || true)
  [ -n "$program" ] || return 1
  web=$(pgrep -P "$program" -x WebKitWebProces | head -1 || true)
  network=$(pgrep -P "$program" -x WebKitNetworkPr | head -1 || true)
  [ -n "$web" ] && [ -n "$network" ]
}
wait_for 30 engine_up || { echo "no engine processes"; exit 0; }
soft_limit() { awk '/^Max realtime timeout/ {print $4}' "/proc/$1/limits"; }
real_time_threads() {
  local task
  for task in "/proc/$1/task/"*; do chrt -p "${task##*/}" 2>/dev/null; done | grep -c 'policy: SCHED_\(RR\|FIFO\)' || true
}
all_real_time() { echo $(( $(real_time_threads "$program") + $(real_time_threads "$web") + $(real_time_threads "$network") )); }
echo "limits $(soft_limit "$program") $(soft_limit "$web") $(soft_limit "$network")"

# Where this user may not raise a thread's priority there is none to move back. The engine makes some
# threads real-time later than others: those that come after a signal get another.
signalled_back() {
  [ "$(all_real_time)" = 0 ] && return 0
  kill -XCPU "$program" "$web" "$network"
  sleep 0.3
  [ "$(all_real_time)" = 0 ]
}
sleep 1
wait_for 10 signalled_back && echo "real-time threads moved back" || echo "real-time threads left: $(all_real_time)"
touch "$marker"
wait "$launch" && echo "exit=0" || echo "exit=$?"
grep -c '^VORENDALE_TEST_EVAL_RESULT true$' "$TEST_ROOT/out.log" || true
SCENARIO
result=$(in_xvfb "$TEST_ROOT/scenario.sh")
expected=$'limits 10000 10000 10000\nreal-time threads moved back\nexit=0\n1'
[ "$result" = "$expected" ] || fail "the real-time run limit and the answer to its signal: $result $(tail -20 "$TEST_ROOT/stderr.log")"
echo "ok: the engine's processes run with a real-time run limit of 10 ms, and its signal moves their real-time threads back while the program goes on"
