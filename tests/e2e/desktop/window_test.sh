# The main window: 1200×800 titled with the product name, our page from vorendale://localhost/ under its
# content security policy, and every unknown path answered with the page.
source "$(dirname "$0")/lib.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
"$APP" >"$TEST_ROOT/out.log" 2>&1 &
pid=$!
wait_for 30 main_window_shown || { kill -9 $pid; fail "no window"; }
id=$(main_window_id)
xwininfo -id "$id" | grep -q 'Width: 1200' || fail "width"
xwininfo -id "$id" | grep -q 'Height: 800' || fail "height"
# The title carries the product name, for taskbars and window switchers.
[ "$(xprop -id "$id" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Vorendale"' ] || fail "title: $(xprop -id "$id" _NET_WM_NAME)"
kill -TERM $pid
wait $pid || fail "exit code $?"
SCENARIO
in_xvfb "$TEST_ROOT/scenario.sh"

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_in_app '
  const r = { href: location.href, origin: location.origin };
  const page = await fetch("/");
  r.csp = page.headers.get("content-security-policy");
  r.type = page.headers.get("content-type");
  r.library = (await (await fetch("/library")).text()).includes("<div id=\"root\">");
  r.deep = (await (await fetch("/settings/deep/path")).text()).includes("<div id=\"root\">");
  r.violations = [];
  document.addEventListener("securitypolicyviolation", (e) => r.violations.push(e.violatedDirective));
  try { await fetch("http://127.0.0.1:9/"); r.blocked = false; } catch { r.blocked = true; }
  await new Promise((resolve) => setTimeout(resolve, 100));
  return r;'
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
json=$(sed -n 1p <<<"$out")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out"
expect_json "$json" 'r["href"] == "vorendale://localhost/" and r["origin"] == "vorendale://localhost"'
expect_json "$json" 'r["csp"].startswith("default-src '"'self'"'; connect-src ") and "media-src '"'self'"' blob: data:;" in r["csp"]'
expect_json "$json" 'r["type"] == "text/html"'
expect_json "$json" 'r["library"] and r["deep"]'
expect_json "$json" 'r["blocked"] and any(v.startswith("connect-src") for v in r["violations"])'
echo "ok: window, page, policy and fallback"
