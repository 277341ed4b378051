#!/usr/bin/env bash
# Sets everything up, builds Kovelo and makes the Debian package in build/package/, beside
# the zip of kovelo-cli.exe for Windows that the build makes in build/windows/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVELO_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"
cpack --config "$build/CPackConfig.cmake" -B "$build/package"
ls "$build"/package/kovelo_*.deb
ls "$build"/windows/kovelo-cli-*-win64.zip
