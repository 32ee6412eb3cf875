#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/) with clang in build-fuzz/ and runs each for a
# bounded time on a working copy of its seed corpus; fails on any finding (a crash, a
# sanitizer report, a hang or a run beyond the memory limit). A finding's input is kept in
# build-fuzz/findings/<target>/; add it to tests/fuzz/corpus/<target>/ once mended.
#   bash scripts/fuzz.sh [seconds per target] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
jobs=${TQ_JOBS:-$(nproc)}
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTQ_FUZZ=ON -DTQ_BUILD_BENCH=OFF -DTQ_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(project_record driver_record preferences playlist wav_song text_imports captures)
fi
# Qt keeps some allocations for the life of the process: leaks are not findings here.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
# The targets hand their inputs to the loaders as files: in memory, and gone afterwards.
TQ_FUZZ_DIR=$(mktemp -d /dev/shm/tq-fuzz.XXXXXX 2>/dev/null || mktemp -d)
export TQ_FUZZ_DIR
trap 'rm -rf "$TQ_FUZZ_DIR"' EXIT
failed=()
for t in "${targets[@]}"; do
  max_len=4096
  [ "$t" = preferences ] && max_len=65536
  work="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  cp -n tests/fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  echo "== fuzz $t (${seconds}s)"
  if ! ./build-fuzz/tests/fuzz/fuzz_"$t" "$work" -max_total_time="$seconds" -max_len="$max_len" \
       -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$findings/" -print_final_stats=0 \
       > "build-fuzz/fuzz_$t.log" 2>&1; then
    tail -40 "build-fuzz/fuzz_$t.log"
    failed+=("$t")
  else
    grep -E "DONE" "build-fuzz/fuzz_$t.log" | tail -1 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
echo "fuzzing clean: ${#targets[@]} targets, ${seconds}s each"
