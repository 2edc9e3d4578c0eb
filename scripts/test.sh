#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite: once in the sanitizer build,
# then in the normal build, whose ctest summary is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/check-windows.sh

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON -DTARN_DEV_OVERRIDES=ON >/dev/null
cmake --build build-asan
(cd build-asan && ctest --output-on-failure -j2)
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
bash scripts/fuzz.sh

cmake -S . -B build -G Ninja -DTARN_DEV_OVERRIDES=ON >/dev/null
cmake --build build
cd build && ctest --output-on-failure -j2
