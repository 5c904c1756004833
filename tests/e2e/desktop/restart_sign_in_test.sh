# An account stays signed in across restarts of the program. The local API server keeps its access
# tokens in memory only, so each start finds the stored one refused, refreshes the session on the way
# and must keep the new tokens: with the old ones stored again, the next request signs the user out.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=
export VORENDALE_API_TEST=1

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
EVAL_TIMEOUT=170 eval_page '
  await signedIn();
  return { home: Boolean(document.querySelector("textarea")) };'
for launch in 2 3; do
  EVAL_TIMEOUT=120 eval_page '
    await dialogOrHome(100);
    // The session is checked, refreshed and used by the requests of the start; then it must still be there.
    await sleep(5000);
    return { dialog: Boolean(document.querySelector(".auth-dialog")), home: Boolean(document.querySelector("textarea")) };'
done
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
for line in 2 4 6; do
  [ "$(sed -n "${line}p" <<<"$out")" = "exit=0" ] || fail "launch $((line / 2)): $out $(tail -20 "$TEST_ROOT/stderr.log")"
done
expect_json "$(sed -n 1p <<<"$out")" 'r == {"home": True}'
expect_json "$(sed -n 3p <<<"$out")" 'r == {"dialog": False, "home": True}'
expect_json "$(sed -n 5p <<<"$out")" 'r == {"dialog": False, "home": True}'
echo "ok: signed in after two restarts"
