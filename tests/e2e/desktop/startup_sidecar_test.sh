# The start-up hook with a stand-in API server: a squatter on port 2620 is swept at start, the server
# is started with PORT and NODE_ENV, the tray quits the program with code 0 (as does quit_application),
# and at exit the server is killed and the port is free; the page's calls wait until a slow server
# listens. Without the side program there is no tray and closing the window really ends the program.
# A tray icon that cannot be written to the cache leaves the program running without a tray; a
# program killed outright takes its server with it.
source "$(dirname "$0")/lib.sh"

# An app folder of our own: the real resources, and a fake side program that serves the port.
RES="$TEST_ROOT/app"
mkdir -p "$RES"
ln -s "$VORENDALE_APP_DIR/resources" "$RES/resources"
cat > "$RES/vorendale-api" <<'SERVER'
#!/bin/sh
echo "fake server on $PORT ($NODE_ENV)"
echo "[debug] chatty line"
echo "an error on stderr" >&2
echo $$ > "$TEST_ROOT/server.pid"
exec /usr/bin/python3 -m http.server "$PORT" --bind 127.0.0.1
SERVER
chmod +x "$RES/vorendale-api"
export RES

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
listener() { lsof -ti tcp:2620 -sTCP:LISTEN 2>/dev/null; }
listening() { [ -n "$(listener)" ]; }
served_by() { [ "$(listener)" = "$1" ]; }
port_free() { [ -z "$(listener)" ]; }
trap 'kill -9 $squatter 2>/dev/null' EXIT
/usr/bin/python3 -m http.server 2620 --bind 127.0.0.1 >/dev/null 2>&1 &
squatter=$!
wait_for 10 listening || fail "squatter did not listen"

mkfifo "$TEST_ROOT/control"
VORENDALE_RESOURCE_DIR="$RES" VORENDALE_TEST_CONTROL="$TEST_ROOT/control" "$APP" >"$TEST_ROOT/out.log" 2>"$TEST_ROOT/err.log" &
pid=$!
exec 3>"$TEST_ROOT/control"
wait_for 30 main_window_up || { kill -9 $pid; fail "no window"; }
wait_for 10 test -s "$TEST_ROOT/server.pid" || { kill -9 $pid; fail "server not started"; }
server=$(cat "$TEST_ROOT/server.pid")
wait_for 10 served_by "$server" || { kill -9 $pid; fail "port 2620 not served by the new server: $(listener)"; }
kill -0 $squatter 2>/dev/null && { kill -9 $squatter $pid; fail "squatter survived the sweep"; }
grep -qx "\[API\] Killing existing process on port 2620: PID $squatter" "$TEST_ROOT/out.log" || fail "no sweep line"
grep -qx '\[API\] ===== API SIDECAR SETUP COMPLETE =====' "$TEST_ROOT/out.log" || fail "no completion line"

echo "tray quit" >&3
wait $pid; code=$?
[ $code -eq 0 ] || fail "exit code $code"
wait_for 5 port_free || fail "port still served: $(listener)"
[ -e "/proc/$server" ] && ! grep -q ') Z ' "/proc/$server/stat" && fail "server still running"
grep -qx '\[App\] Cleaning up API sidecar...' "$TEST_ROOT/out.log" || fail "no cleanup line"
grep -qx '\[App\] Killing API sidecar process...' "$TEST_ROOT/out.log" || fail "no kill line"
echo ok
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh") || { cat "$TEST_ROOT/out.log" "$TEST_ROOT/err.log" >&2; fail "tray quit: $out"; }
logs="$HOME/.vorendale/logs"
grep -q '"event":"sidecar.stdout".*"message":"fake server on 2620 (production)"' "$logs/app.log" || fail "stdout not forwarded"
grep -q '"event":"sidecar.stdout".*"level":"debug"' "$logs/debug.log" || fail "debug line not classified"
grep -q '"event":"sidecar.stderr".*"level":"error"' "$logs/error.log" || fail "stderr not classified"
grep -q '"event":"sidecar.kill"' "$logs/warn.log" || fail "no kill record"
echo "ok: squatter swept, server started, tray quit exits 0, server killed, port free"

# quit_application from the page: exit 0, server killed, port swept.
rm -f "$TEST_ROOT/server.pid"
cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
export VORENDALE_RESOURCE_DIR="$RES"
VORENDALE_TEST_EVAL='setTimeout(() => window.__VORENDALE_IPC__.invoke("quit_application", {}), 0);
  await new Promise((r) => setTimeout(r, 10000)); return "not quit";' timeout 60 "$APP" >"$TEST_ROOT/out3.log" 2>&1
echo "exit=$?"
SCENARIO
result=$(in_xvfb "$TEST_ROOT/scenario.sh")
[ "$result" = "exit=0" ] || fail "quit_application: $result"
server=$(cat "$TEST_ROOT/server.pid")
[ -e "/proc/$server" ] && ! grep -q ') Z ' "/proc/$server/stat" && fail "server still running after quit_application"
[ -z "$(lsof -ti tcp:2620 -sTCP:LISTEN 2>/dev/null)" ] || fail "port still served after quit_application"
echo "ok: quit_application exits 0 and stops the server"

# The cache cannot be written (here it is a file): no tray icon, a line saying so, and the program
# goes on; SIGTERM ends it with 0 and stops the server.
rm -f "$TEST_ROOT/server.pid"
cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
server_gone() { ! [ -e "/proc/$1" ] || grep -q ') Z ' "/proc/$1/stat"; }
: >"$TEST_ROOT/not-a-folder"
XDG_CACHE_HOME="$TEST_ROOT/not-a-folder" VORENDALE_RESOURCE_DIR="$RES" "$APP" >"$TEST_ROOT/out4.log" 2>&1 &
pid=$!
wait_for 30 main_window_up || { kill -9 $pid; fail "no window"; }
wait_for 10 test -s "$TEST_ROOT/server.pid" || { kill -9 $pid; fail "server not started"; }
server=$(cat "$TEST_ROOT/server.pid")
wait_for 10 grep -q 'going on without a tray icon' "$TEST_ROOT/out4.log" || { kill -9 $pid; fail "no tray line"; }
sleep 1
kill -0 $pid 2>/dev/null || fail "the program ended: $(cat "$TEST_ROOT/out4.log")"
kill -TERM $pid
wait $pid || fail "SIGTERM without a tray: exit code $?"
wait_for 5 server_gone "$server" || fail "server still running after exit"

# Killed outright (SIGKILL, no exit step at all): the server ends with the program.
rm -f "$TEST_ROOT/server.pid"
VORENDALE_RESOURCE_DIR="$RES" "$APP" >"$TEST_ROOT/out5.log" 2>&1 &
pid=$!
wait_for 30 test -s "$TEST_ROOT/server.pid" || { kill -9 $pid; fail "server not started"; }
server=$(cat "$TEST_ROOT/server.pid")
wait_for 10 lsof -ti tcp:2620 -sTCP:LISTEN || { kill -9 $pid; fail "server not listening"; }
kill -9 $pid
wait $pid 2>/dev/null
wait_for 5 server_gone "$server" || { kill -9 "$server"; fail "the server outlived the killed program"; }
echo ok
SCENARIO
out=$(in_xvfb "$TEST_ROOT/scenario.sh") || { cat "$TEST_ROOT/out4.log" >&2; fail "$out"; }
echo "ok: an unwritable cache leaves no tray and the program runs; a killed program takes its server along"

# The page loads while the server is still starting (here it takes 3 s to listen): a call of the page
# waits until the server takes connections and then answers, so the page's first request to the
# server, made right after it, is served.
mv "$RES/vorendale-api" "$RES/quick-server"
cat > "$RES/vorendale-api" <<'SERVER'
#!/bin/sh
sleep 3
exec /usr/bin/python3 -m http.server "$PORT" --bind 127.0.0.1
SERVER
chmod +x "$RES/vorendale-api"
cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
export VORENDALE_RESOURCE_DIR="$RES"
eval_in_app 'const arch = await window.__VORENDALE_IPC__.invoke("get_desktop_arch", {});
  let served = true;
  try { await fetch("http://localhost:2620/", { mode: "no-cors" }); } catch { served = false; }
  return { arch, served };'
SCENARIO
result=$(in_xvfb "$TEST_ROOT/scenario.sh")
expect_json "$(head -1 <<<"$result")" 'r["served"] is True and r["arch"] == "x86_64"'
[ "$(tail -1 <<<"$result")" = "exit=0" ] || fail "slow server: $result"
mv "$RES/quick-server" "$RES/vorendale-api"
echo "ok: a call of the page waits for a slow server, and the page's first request is served"

# Without the side program: no tray, and closing the window ends the program.
rm "$RES/vorendale-api"
cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
mkfifo "$TEST_ROOT/control2"
VORENDALE_RESOURCE_DIR="$RES" VORENDALE_TEST_CONTROL="$TEST_ROOT/control2" "$APP" >"$TEST_ROOT/out2.log" 2>&1 &
pid=$!
exec 3>"$TEST_ROOT/control2"
wait_for 30 main_window_up || { kill -9 $pid; fail "no window"; }
wait_for 10 grep -q 'Expected location' "$TEST_ROOT/out2.log" || { kill -9 $pid; fail "no command failure lines"; }
echo "close" >&3
( sleep 20; kill -9 $pid 2>/dev/null ) >/dev/null 2>&1 &
watchdog=$!
wait $pid; code=$?
kill $watchdog 2>/dev/null
echo "exit=$code"
SCENARIO
result=$(in_xvfb "$TEST_ROOT/scenario.sh")
[ "$result" = "exit=0" ] || { cat "$TEST_ROOT/out2.log" >&2; fail "close without tray: $result"; }
grep -q 'SETUP COMPLETE' "$TEST_ROOT/out2.log" && fail "completion line after a missing side program"
echo "ok: missing side program, no tray, close ends the program"
