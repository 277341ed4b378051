#!/usr/bin/env bash
# Builds the Qt-free core and its test suites with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, and runs them; then the Python package over the core with
# ThreadSanitizer, and runs its tests of threads sharing a recording. Any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVELO_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
thread_build="${KOVELO_THREAD_SANITIZE_BUILD_DIR:-$root/build-sanitize-thread}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DKOVELO_CORE_ONLY=ON -DKOVELO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j2 "$@"

cmake -S "$root" -B "$thread_build" -DKOVELO_THREAD_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$thread_build" -j2 --target kovelo_python kovelo-simulate kovelo-cli
ctest --test-dir "$thread_build" --output-on-failure -R '^python\.threads$'
