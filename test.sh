#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite, one after another (the
# suites share the API port 2620). Exits non-zero when any suite fails.
set -uo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh build run test || exit 1
scripts/setup-web.sh || exit 1
scripts/build.sh || exit 1

status=0
run_suite() {
  local name=$1; shift
  echo
  echo "=== $name ==="
  "$@" || { echo "=== $name: FAILED ==="; status=1; }
}

run_suite "set-up (web packages, run build, second start)" tests/setup/run_build_test.sh
# The native layers: no folder of src/ includes or links a folder above or beside it.
run_suite "layer check" tools/check-layers.sh
run_suite "native and desktop tests (CTest)" ctest --test-dir build --output-on-failure -j "$(nproc)"
run_suite "web lint (ESLint, Prettier)" bash -c 'cd web && npm run --silent lint'
run_suite "web unit tests (Vitest)" bash -c 'cd web && npx vitest run'
run_suite "browser tests (Playwright)" bash -c 'cd web && npx playwright test'

# Fuzzing: the zip, JSON and front-matter readers under libFuzzer, about 20 s each from their committed
# seed corpora with a fixed seed.
run_suite "fuzz targets (libFuzzer)" tests/fuzz/run.sh

# kill -9 during state writes: one write of each file kind killed before each call that can change a
# file, and a small random sample; every state must read back whole and the next operation succeed.
run_suite "kill -9 during writes (strace)" tools/crash/run --sweep --trials 2

echo
if [ $status -eq 0 ]; then echo "All test suites passed."; else echo "Some test suites failed."; fi
exit $status
