#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time (FUZZ_SECONDS, 20 by default) from its
# committed seed corpus with a fixed seed (FUZZ_SEED, 27). The zip reader is built with clang and
# libFuzzer; the JSON and front-matter readers with g++ and libFuzzer's engine (gcc/CMakeLists.txt
# says why). New inputs go to a temporary folder; a crash leaves its input in build/fuzz/ and fails
# the run.
#   tests/fuzz/run.sh [target ...]     default: every target
#   tests/fuzz/run.sh --build-only
set -euo pipefail
cd "$(dirname "$0")/../.."
# Undefined behaviour stops a run and leaves its input, as a crash does.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is missing (packages clang libclang-rt-14-dev): fuzz targets skipped"
  exit 0
fi
cmake -S tests/fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j4 >/dev/null
cmake -S tests/fuzz/gcc -B build/fuzz-gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz-gcc -j4 >/dev/null
[ "${1:-}" != --build-only ] || exit 0

binary() {
  case $1 in
    zip_reader) echo build/fuzz/zip_reader_fuzz ;;
    json_records | front_matter) echo "build/fuzz-gcc/$1_fuzz" ;;
    *) echo "unknown fuzz target: $1" >&2; return 1 ;;
  esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(zip_reader json_records front_matter)
for target in "${targets[@]}"; do
  program=$(binary "$target")
  mkdir -p "$work/$target"
  echo "fuzzing $target for ${FUZZ_SECONDS:-20} s"
  if ! "$program" -max_total_time="${FUZZ_SECONDS:-20}" -seed="${FUZZ_SEED:-27}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build/fuzz/ "$work/$target" "tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "fuzz target $target failed"
    exit 1
  fi
  grep -E '^(Done|#[0-9]+ *DONE)' "$work/$target.log" || tail -n 2 "$work/$target.log"
done
