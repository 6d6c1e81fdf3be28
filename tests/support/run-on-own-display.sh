#!/usr/bin/env bash
# Runs one test program on an X display of its own: a private Xvfb (the size xvfb-run gives, or
# TVC_SCREEN_SIZE, e.g. 2560x1600) and a private session bus, so that on-screen tests can run
# side by side without sharing a pointer, a keyboard focus, a window manager or a tray.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tvc-display-XXXXXX")
cleanup() {
  if [ -n "${xvfb:-}" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number and writes it to the descriptor given.
Xvfb -displayfd 3 -screen 0 "${TVC_SCREEN_SIZE:-1280x1024}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 400); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.025
done
if [ ! -s "$tmp/display" ]; then
  echo "run-on-own-display: Xvfb did not start: $(head -c 400 "$tmp/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY
# No accessibility bus: it would be started per test and outlive it.
export NO_AT_BRIDGE=1
dbus-run-session -- "$@"
