#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a plain build, an address and
# undefined-behaviour sanitizer build, and a thread-sanitizer build of the test programs
# that start threads.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== plain build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
# The platform tests once more under a decimal-comma locale: numbers in files and controls
# must keep their "." whatever the user's locale.
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  LC_ALL=de_DE.UTF-8 ./build/tests/test_platform --gtest_brief=1
fi
# The runs through the test card keep real time: they run one at a time after the rest, so
# that a machine busy with the parallel tests cannot make them miss their periods.
realtime='Test_Card|Alsa_|AlsaTestCard|Engine_Fault_Table'
# Of those, the ones that judge the card's timing itself; the sanitizer builds run too slowly
# for that, so there they are left to the plain build.
timing='Engine_Fault_Table|TwentySeconds'
ctest --test-dir build -j "$jobs" -E "$realtime" --output-on-failure --timeout 300
ctest --test-dir build -j 1 -R "$realtime" --output-on-failure --timeout 300

echo "== journeys on a virtual X server"
(unset QT_QPA_PLATFORM; bash scripts/journeys.sh --gtest_brief=1)

echo "== address + undefined sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTQ_SANITIZE=address,undefined \
      -DTQ_BUILD_BENCH=OFF -DTQ_BUILD_APP=OFF >/dev/null
cmake --build build-asan -j "$jobs"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=0
ctest --test-dir build-asan -j "$jobs" -E "$realtime" --output-on-failure --timeout 600
ctest --test-dir build-asan -j 1 -R "$realtime" -E "$timing" --output-on-failure --timeout 600
unset UBSAN_OPTIONS ASAN_OPTIONS

echo "== fuzzing every reader (clang, libFuzzer)"
bash scripts/fuzz.sh 20

echo "== thread sanitizer build (every test program that starts threads)"
# The engine's runs, the players that start and stop them, the measurements, the layer
# underneath (sound cards, the session bus, posts from other threads), and the folders whose
# computations spread over the cores or run off the UI thread (FFT tables, driver correction,
# impulse-response and diffraction sweeps), the records' audio run whose owner threads every
# run uses, and the frame's tests, which drive all of them. Only the resources start no
# thread. Qt, D-Bus and GLib are not built with the sanitizer;
# tests/tsan.supp says what of them it must not judge.
tsan_programs='platform records fir design tools engine measure players app'
tsan_labels=$(echo $tsan_programs | tr ' ' '|')
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_SANITIZE=thread \
      -DTQ_BUILD_BENCH=OFF -DTQ_BUILD_APP=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target $(printf 'test_%s ' $tsan_programs)
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp"
ctest --test-dir build-tsan -j "$jobs" -L "$tsan_labels" -E "$realtime" \
  --output-on-failure --timeout 600
ctest --test-dir build-tsan -j 1 -L "$tsan_labels" -R "$realtime" -E "$timing" \
  --output-on-failure --timeout 600
unset TSAN_OPTIONS
