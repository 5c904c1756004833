#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a bounded time (FUZZ_SECONDS,
# 30 by default) from its committed seed corpus. New inputs go to a temporary folder; a crash leaves
# its input in build/fuzz/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is missing (packages clang libclang-rt-14-dev): fuzz targets skipped"
  exit 0
fi
cmake -S tests/fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j4 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in zip_reader; do
  echo "fuzzing $target for ${FUZZ_SECONDS:-30} s"
  if ! build/fuzz/${target}_fuzz -max_total_time="${FUZZ_SECONDS:-30}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build/fuzz/ "$work" "tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "fuzz target $target failed"
    exit 1
  fi
  grep -E '^(Done|#[0-9]+ *DONE)' "$work/$target.log" || tail -n 2 "$work/$target.log"
done
