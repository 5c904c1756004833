#!/usr/bin/env bash
# What ./run.sh does before the window opens, as a new user meets it: the web packages install without
# compiling anything (so no npm configuration of the user's is needed), the run build holds the
# programs and their resources but no test program, and a second start with nothing changed rebuilds
# nothing, while a changed web source is built again. Run by test.sh after the full build.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d "${TMPDIR:-/tmp}/vorendale-run-build-XXXXXX")
probe=web/run-build-probe.txt
cleanup() {
  local status=$?
  if [ -f "$probe" ]; then
    rm -f "$probe"
    scripts/build.sh app >"$work/restore.log" 2>&1 || { tail -n 30 "$work/restore.log"; status=1; }
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# logged LOG WHAT COMMAND...: runs COMMAND with its output in $work/LOG; on failure shows its end and fails.
logged() {
  local log="$work/$1" what=$2
  shift 2
  "$@" >"$log" 2>&1 || { tail -n 30 "$log" >&2; fail "$what"; }
}

# 1. No locked web package runs an install script: nothing is compiled, nothing is downloaded by one.
python3 - web/package-lock.json <<'PY' || fail "web packages with install scripts (they need a compiler)"
import json, sys
packages = json.load(open(sys.argv[1]))["packages"]
scripted = sorted(name for name, p in packages.items() if name and p.get("hasInstallScript"))
if scripted:
    sys.exit("  " + ", ".join(scripted))
PY
echo "ok: the web packages install without install scripts"

# 2. The run build (target vorendale_app) reaches the three programs and the resources, no test program.
cat >"$work/CMakeGraphVizOptions.cmake" <<'CMAKE'
set(GRAPHVIZ_CUSTOM_TARGETS TRUE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
CMAKE
logged configure.log "configuring a scratch build" cmake -S . -B "$work" --graphviz="$work/targets.dot"
python3 - "$work/targets.dot" <<'PY' || fail "the run build's targets"
import re, sys
labels, edges = {}, {}
for line in open(sys.argv[1]):
    if m := re.match(r'\s*"(\w+)" \[ label = "([^"]+)"', line):
        labels[m[1]] = m[2]
    elif m := re.match(r'\s*"(\w+)" -> "(\w+)"', line):
        edges.setdefault(m[1], []).append(m[2])
start = [node for node, label in labels.items() if label == "vorendale_app"]
seen, todo = set(start), list(start)
while todo:
    for next_node in edges.get(todo.pop(), []):
        if next_node not in seen:
            seen.add(next_node)
            todo.append(next_node)
reached = {labels[node] for node in seen}
missing = {"vorendale", "vorendale-api", "vorendale-cli", "vorendale_resources", "vorendale_python_runtime"} - reached
tests = sorted(t for t in reached if t.endswith("_test") or "test_main" in t or t.startswith("GTest::"))
if missing or tests:
    sys.exit(f"  programs or resources missing: {sorted(missing)}; test targets built: {tests}")
PY
echo "ok: the run build holds the programs and their resources, no test program"

# 3. A second run build with nothing changed: no web build, no compile, no link.
outputs=(web/dist/index.html build/app/vorendale build/app/vorendale-api build/app/vorendale-cli)
logged first.log "the first run build" scripts/build.sh app
touch "$work/before-second"
logged second.log "the second run build" scripts/build.sh app
changed=$(find "${outputs[@]}" -newer "$work/before-second")
steps=$(grep -E 'Building|Linking|Embedding|vite' "$work/second.log" || true)
[ -z "$changed$steps" ] || fail "the second run build with nothing changed rebuilt: $changed $steps"
echo "ok: a second run build with nothing changed rebuilds nothing"

# 4. A new file among the web sources builds the web interface and the program again.
echo "probe" >"$probe"
touch "$work/before-change"
logged changed.log "the run build after a change" scripts/build.sh app
for f in web/dist/index.html build/app/vorendale; do
  [ -n "$(find "$f" -newer "$work/before-change")" ] || fail "$f was not rebuilt after a web source changed"
done
echo "ok: a changed web source is built again"
