#!/bin/sh
# The real rotctld with its dummy rotator for the Windows tests under Wine, which cannot start a
# Linux program themselves: `start DIR` starts it on 127.0.0.1 at a free port and writes the
# port to DIR/port once it listens; `stop DIR` stops the one that `start` started.
set -eu
dir=$2
case $1 in
  start)
    mkdir -p "$dir"
    rm -f "$dir/port" "$dir/pid"
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    /usr/bin/rotctld -m 1 -T 127.0.0.1 -t "$port" </dev/null >"$dir/rotctld.log" 2>&1 &
    echo $! >"$dir/pid"
    tries=0
    until python3 -c "import socket, sys; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do
      tries=$((tries + 1))
      [ $tries -lt 100 ] || { echo "rotctld did not start listening" >&2; exit 1; }
      sleep 0.1
    done
    echo "$port" >"$dir/port"
    ;;
  stop)
    [ -f "$dir/pid" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid" "$dir/port"
    ;;
esac
