#!/bin/sh
# Runs a program on a private X server (Xvfb) under the openbox window manager, both started
# and stopped here, and exits with the program's status.
#   run-under-openbox.sh PROGRAM [ARGUMENT...]   (arguments without blanks or quotes)
set -eu

if [ "${1:-}" = --managed ]; then
  # Started by openbox once it manages the screen.
  shift
  status_file=$1
  shift
  status=0
  "$@" || status=$?
  echo "$status" >"$status_file"
  openbox --exit
  exit 0
fi

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# -displayfd: the server picks a free display and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=:$(cat "$work/display")
export DISPLAY

openbox --sm-disable --startup "sh $0 --managed $work/status $*" >"$work/openbox.log" 2>&1 || true
if [ ! -s "$work/status" ]; then
  echo "openbox ended before the program ran:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
exit "$(cat "$work/status")"
