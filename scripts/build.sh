#!/usr/bin/env bash
# Builds the web interface, then the native targets into build/app/.
# Usage: scripts/build.sh [app]
#   app   only what running needs: the programs and the app folder's resources (./run.sh)
#   none  every target, the native tests included (./test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

target=()
case "${1:-}" in
  "") ;;
  app) target=(--target vorendale_app) ;;
  *) echo "unknown build group: $1 (only app)" >&2; exit 2 ;;
esac

# The web build is remade only when something it reads changed: web/ (sources, settings, package
# list), the prompt documents it embeds and the browser tests it type-checks. The checksum of those
# files, taken before the build, is kept beside the native build with that of the page it made (so a
# web/dist built by hand from other sources is not taken for this one).
web_inputs_sum() {
  find web resources/client-defaults tests/e2e/browser \
    \( -path web/node_modules -o -path web/dist -o -path web/test-results -o -path web/playwright-report \
       -o -path tests/e2e/browser/test-results \) -prune -o -type f -print0 |
    LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum
}
web_dist_sum() { sha256sum 2>/dev/null <web/dist/index.html || echo "no page"; }
stamp=build/web-dist.sha256
inputs=$(web_inputs_sum)
if [ "$(cat "$stamp" 2>/dev/null)" != "$inputs $(web_dist_sum)" ]; then
  rm -f "$stamp"
  (cd web && npm run --silent build)
  mkdir -p build
  echo "$inputs $(web_dist_sum)" >"$stamp"
fi

# Configured once; after that the build itself configures again when a CMakeLists.txt changed.
[ -f build/CMakeFiles/cmake.check_cache ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" "${target[@]}"
