#!/usr/bin/env bash
# Builds Kovelo, then serves the page's static folder (build/web/site) on http://127.0.0.1:8000/
# for a developer; build/web/kovelo.html is the same page in one file. Ctrl+C stops the server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KOVELO_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh"
echo "Kovelo in the browser: http://127.0.0.1:8000/ (the single file: $build/web/kovelo.html)"
exec /usr/bin/python3 -m http.server 8000 --bind 127.0.0.1 --directory "$build/web/site"
