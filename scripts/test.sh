#!/usr/bin/env bash
# Sets everything up, builds Kovelo and runs every test through CTest: the native tree's,
# then the WebAssembly tree's, then kovelo-cli.exe's under Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVELO_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" --output-on-failure -j2 "$@" || status=$?
ctest --test-dir "$build/web" --output-on-failure -j2 "$@" || status=$?
ctest --test-dir "$build/windows" --output-on-failure -j2 "$@" || status=$?
exit $status
