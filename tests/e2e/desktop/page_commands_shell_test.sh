# The page's file, application and HTTP client commands through the real page: a file written and
# read back under ~/.vorendale, a read outside the home and temporary folders refused, an HTTP client
# request outside its scope refused before any traffic, and the application's version.
source "$(dirname "$0")/lib.sh"

mkdir -p "$TEST_ROOT/web"
python3 -u -m http.server --bind 127.0.0.1 0 --directory "$TEST_ROOT/web" >"$TEST_ROOT/web.out" 2>"$TEST_ROOT/web.log" &
server=$!
trap 'kill $server 2>/dev/null; cleanup_test_root' EXIT
wait_for 10 grep -q 'port' "$TEST_ROOT/web.out" || fail "test server did not start"
export PORT=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$TEST_ROOT/web.out")

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
eval_in_app '
  const ipc = window.__VORENDALE_IPC__;
  const error = (p) => p.then((v) => ({ resolved: v }), (e) => (typeof e === "string" ? e : e.message));
  const home = await ipc.invoke("path:resolve_directory", { directory: "home" });
  const file = await ipc.invoke("path:join", { paths: [home, ".vorendale", "notes", "a.txt"] });
  await ipc.invoke("fs:mkdir", { path: file.slice(0, file.lastIndexOf("/")), recursive: true });
  await ipc.invoke("fs:write_text_file", { path: file, contents: "héllo" });
  const r = {};
  r.file = file;
  r.text = await ipc.invoke("fs:read_text_file", { path: file });
  r.exists = await ipc.invoke("fs:exists", { path: file });
  r.outside = await error(ipc.invoke("fs:read_text_file", { path: "/etc/hostname" }));
  r.relative = await error(ipc.invoke("fs:read_text_file", { path: ".vorendale/notes/a.txt" }));
  r.http = await error(ipc.invoke("http:fetch", { url: "http://127.0.0.1:PORT/probe" }));
  r.version = await ipc.invoke("app:version", {});
  return r;'
SCENARIO
sed -i "s/PORT/$PORT/" "$TEST_ROOT/scenario.sh"
out=$(in_xvfb "$TEST_ROOT/scenario.sh")
json=$(sed -n 1p <<<"$out")
[ "$(sed -n 2p <<<"$out")" = "exit=0" ] || fail "eval run: $out $(cat "$TEST_ROOT/stderr.log" 2>/dev/null)"
expect_json "$json" 'r["file"] == "'"$HOME"'/.vorendale/notes/a.txt" and r["text"] == "héllo" and r["exists"] is True'
expect_json "$json" 'isinstance(r["outside"], str) and "/etc/hostname" in r["outside"]'
expect_json "$json" 'isinstance(r["relative"], str)'
expect_json "$json" 'isinstance(r["http"], str) and "127.0.0.1" in r["http"]'
expect_json "$json" 'r["version"] == "1.6.14"'
[ "$(cat "$HOME/.vorendale/notes/a.txt")" = "héllo" ] || fail "the file on disk differs"
! grep -q 'GET /probe' "$TEST_ROOT/web.log" || fail "the refused request reached the server"
echo "ok: file commands in scope, refusals before any access or traffic, version 1.6.14"
