# The content security policy in the real window (WebKitGTK, our own scheme): the table of rows the
# browser tests run in Chromium.
source "$(dirname "$0")/lib.sh"
export EVAL_TIMEOUT=120
cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
# The rows start, as the page's own requests do, after a first call of the page has been answered:
# calls wait until the API server takes connections, which may come after the page has loaded.
eval_in_app "$(cat "$VORENDALE_SOURCE_DIR/tests/e2e/csp_rows.js")"$'\n''
  await window.__VORENDALE_IPC__.invoke("get_desktop_arch", {});
  return await cspRows(2620);'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out $(cat "$TEST_ROOT/stderr.log" 2>/dev/null)"
expect_json "$(sed -n 1p <<<"$out")" 'r == {"rows": 11, "failures": []}'
echo "ok: 11 policy rows hold in the window"
