#!/usr/bin/env bash
# Runs a command on a private Xvfb display under the openbox window manager, as users run
# Kovelo: windows get real frames. Usage: with-openbox.sh COMMAND [ARGUMENTS...]
set -euo pipefail

runtime="$(mktemp -d)"
cleanup() {
  kill "${openbox_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$runtime/display" > "$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$runtime/display" ] && break
  sleep 0.05
done
display="$(cat "$runtime/display")"
export DISPLAY=":$display"
export XDG_RUNTIME_DIR="$runtime"
chmod 700 "$runtime"

openbox --sm-disable > "$runtime/openbox.log" 2>&1 &
openbox_pid=$!
# openbox owns the WM_S0 selection once it manages the screen.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    break
  fi
  sleep 0.1
done

QT_QPA_PLATFORM=xcb "$@"
