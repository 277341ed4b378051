#!/usr/bin/env bash
# Installs what is missing, then configures and builds Kovelo in build/ (or $KOVELO_BUILD_DIR):
# the native tree, then the WebAssembly tree in build/web/ and kovelo-cli.exe for Windows in
# build/windows/. With arguments (--target ...), only those targets of the native tree.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVELO_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${KOVELO_BUILD_TYPE:-RelWithDebInfo}" > /dev/null
cmake --build "$build" -j2 "$@"
if [ $# -gt 0 ]; then
  exit 0
fi

# Debian's emscripten finds its JavaScript modules where Debian's Node.js keeps them.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$build/web" -DCMAKE_BUILD_TYPE=Release -DKOVELO_NATIVE_BUILD="$build" > /dev/null
cmake --build "$build/web" -j2

# kovelo-cli.exe and its zip, cross-built with mingw-w64.
cmake -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKOVELO_NATIVE_BUILD="$build" > /dev/null
cmake --build "$build/windows" -j2
