# The window says once, on the console, how it draws the page and why; the user's own
# WEBKIT_DISABLE_COMPOSITING_MODE decides over what the program would choose, both ways, and the page
# runs in either mode. Without the variable the choice depends on the machine's GPU: only the line's
# presence is checked then.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
for setting in unset 0 1; do
  env_args=()
  [ "$setting" = unset ] || env_args=(WEBKIT_DISABLE_COMPOSITING_MODE="$setting")
  env -u WEBKIT_DISABLE_COMPOSITING_MODE "${env_args[@]}" \
    VORENDALE_TEST_EVAL='await new Promise((shown) => { const look = () => document.querySelector("#root > *") ? shown() : setTimeout(look, 50); look(); }); return true;' \
    timeout 60 "$APP" >"$TEST_ROOT/out-$setting.log" 2>>"$TEST_ROOT/stderr.log"
  echo "$setting exit=$?"
done
SCENARIO
result=$(in_xvfb "$TEST_ROOT/scenario.sh")
[ "$result" = $'unset exit=0\n0 exit=0\n1 exit=0' ] || fail "three launches that show the page: $result"

line() { grep '^\[Window\] Rendering' "$TEST_ROOT/out-$1.log" || true; }
for setting in unset 0 1; do
  [ "$(line "$setting" | wc -l)" = 1 ] || fail "one rendering line ($setting): $(cat "$TEST_ROOT/out-$setting.log")"
  grep -q '^VORENDALE_TEST_EVAL_RESULT true$' "$TEST_ROOT/out-$setting.log" || fail "the page answered ($setting)"
done
[[ "$(line unset)" =~ ^\[Window\]\ Rendering\ with(out)?\ accelerated\ compositing:\ .+ ]] ||
  fail "the line names the mode and why: $(line unset)"
[ "$(line 0)" = "[Window] Rendering with accelerated compositing: WEBKIT_DISABLE_COMPOSITING_MODE=0 is set" ] ||
  fail "the user's 0 keeps compositing: $(line 0)"
[ "$(line 1)" = "[Window] Rendering without accelerated compositing: WEBKIT_DISABLE_COMPOSITING_MODE=1 is set" ] ||
  fail "the user's 1 turns it off: $(line 1)"
echo "ok: one console line names the drawing mode and why; the user's variable decides both ways"
