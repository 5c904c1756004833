# Shared by the page-command desktop tests: running a body in the real page and checking its JSON.
# (Kept here until the common helpers offer the same.)

# eval_in_app BODY: runs the program with VORENDALE_TEST_EVAL=BODY; prints the JSON the body returned,
# then "exit=N" with the program's exit code.
declare -F eval_in_app >/dev/null || eval_in_app() {
  local out code=0
  out=$(VORENDALE_TEST_EVAL="$1" timeout 60 "$APP" 2>>"$TEST_ROOT/stderr.log") || code=$?
  printf '%s\n' "$out" | sed -n 's/^VORENDALE_TEST_EVAL_RESULT //p'
  echo "exit=$code"
}

# expect_json JSON PYTHON_EXPRESSION: the expression (over `r`, the parsed JSON) must be true.
declare -F expect_json >/dev/null || expect_json() {
  python3 - "$1" "$2" <<'PY' || exit 1
import json, sys
r = json.loads(sys.argv[1])
if not eval(sys.argv[2]):
    print(f"FAIL: expected {sys.argv[2]} of {json.dumps(r, ensure_ascii=False)}", file=sys.stderr)
    sys.exit(1)
PY
}
