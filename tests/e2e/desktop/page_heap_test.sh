# The window's web process starts with the page heap's floor (its script engine collects garbage about
# half as often as by default), or with the user's own JSC_largeHeapSize when one is set.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
# Prints the JSC_largeHeapSize the launch's web process was started with ("none" when unset).
floor_of_launch() {
  env "$@" VORENDALE_TEST_EVAL='await new Promise((done) => setTimeout(done, 2000)); return true;' \
    timeout 60 "$APP" >/dev/null 2>>"$TEST_ROOT/stderr.log" &
  local launch=$! web="" _
  for _ in $(seq 200); do
    # The program runs under timeout; its web process is its own child (the name cut to 15 letters).
    web=$(pgrep -P "$(pgrep -P "$launch" -x vorendale)" -x WebKitWebProces | head -1 || true)
    [ -n "$web" ] && break
    sleep 0.05
  done
  if [ -z "$web" ]; then echo "no web process"
  else tr '\0' '\n' <"/proc/$web/environ" | sed -n 's/^JSC_largeHeapSize=//p' | grep . || echo none; fi
  wait "$launch"
}
echo "default $(floor_of_launch -u JSC_largeHeapSize)"
echo "user $(floor_of_launch JSC_largeHeapSize=134217728)"
SCENARIO
result=$(in_xvfb "$TEST_ROOT/scenario.sh")
[ "$result" = $'default 67108864\nuser 134217728' ] || fail "the web process's heap floor: $result"
echo "ok: the web process starts with a page heap floor of 64 MiB, or the user's own"
