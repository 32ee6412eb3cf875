#!/usr/bin/env bash
# Runs the journeys (tests/journeys/): the program on a virtual X server, driven by real
# input events. Expects a built tree in build/ (scripts/test.sh builds it); extra
# arguments go to the test program (--gtest_filter=...). Screenshots land in
# build/tests/journey-shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TQ_BUILD_DIR:-build}
cmake --build "$build" --target test_journeys >/dev/null

# Xvfb picks a free display and tells us which on a pipe.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
runtime_dir=""
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"; [ -z "$runtime_dir" ] || rm -rf "$runtime_dir"' EXIT
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb gave no display"; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime_dir=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime_dir
fi
timeout 600 "./$build/tests/test_journeys" "$@"
