#!/bin/sh
# Runs a program on a private X server (Xvfb) under the openbox window manager, both started
# and stopped here, and exits with the program's status.
#   run-under-openbox.sh PROGRAM [ARGUMENT...]
set -eu

work=$(mktemp -d)
xvfb=
openbox=
cleanup() {
  [ -n "$openbox" ] && kill "$openbox" 2>/dev/null && wait "$openbox" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits up to ten seconds for a file to be there and not empty.
wait_for() {
  for _ in $(seq 200); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# -displayfd: the server picks a free display and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
if ! wait_for "$work/display"; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=:$(cat "$work/display")
export DISPLAY

# openbox runs its --startup command once it manages the screen.
openbox --sm-disable --startup "sh -c 'echo ready >$work/ready'" >"$work/openbox.log" 2>&1 &
openbox=$!
if ! wait_for "$work/ready"; then
  echo "openbox did not start:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"
