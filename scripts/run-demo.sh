#!/usr/bin/env bash
# Builds the client and the bundled recording server, starts the server on
# loopback with its demo configuration, and starts the client logged in to it
# as the demo user with the demo wall layout. The server stops when the client
# exits, or when this script is stopped (Ctrl+C, or a TERM). The server takes
# port 8765 when it is free, else any free port. Arguments are passed on to
# the client.
#   Headless: QT_QPA_PLATFORM=offscreen ./scripts/run-demo.sh   (stop: Ctrl+C)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${OSTREL_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target Ostrel2 recording-server ostrel_assets
bin="$(cd "$build_dir/bin" && pwd)"

# The client keeps its files (logs, profiles, recent servers) in its data
# folder; the demo layout is copied there once and is the user's from then on.
data="${OSTREL2_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Ostrel2}"
mkdir -p "$data"
[ -e "$data/DemoWall.dat" ] || cp "$bin/assets/DemoWall.dat" "$data/DemoWall.dat"

run_dir="$(mktemp -d)"
server_pid=""
client_pid=""
stop() {
  local pid="$1"
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$client_pid"
  stop "$server_pid"
  rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# start_server PORT: starts the server on 127.0.0.1:PORT (0: any free port)
# and sets `port` to the one it listens on; fails when it does not start.
start_server() {
  port=""
  "$bin/recording-server" --listen "127.0.0.1:$1" >"$run_dir/server.out" 2>"$run_dir/server.log" &
  server_pid=$!
  # The server prints "Listening on ADDRESS:PORT" first.
  for _ in $(seq 1 100); do
    port="$(sed -n 's/^Listening on .*:\([0-9][0-9]*\)$/\1/p' "$run_dir/server.out" | head -n 1)"
    [ -n "$port" ] && return 0
    if ! kill -0 "$server_pid" 2>/dev/null; then
      wait "$server_pid" 2>/dev/null || true
      server_pid=""
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# The usual port, so the login dialog's recent servers keep one entry for the
# demo; another free one when something else holds it.
if ! start_server 8765; then
  stop "$server_pid"
  server_pid=""
  if ! start_server 0; then
    cat "$run_dir/server.log" >&2
    echo "The recording server did not start." >&2
    exit 1
  fi
fi
echo "Recording server on 127.0.0.1:$port (user demo, password demo)"
echo "Stop the demo by closing the client's window, or with Ctrl+C here."

# The client runs in the background so that Ctrl+C or a TERM to this script
# stops it at once, and the server with it.
"$bin/Ostrel2" -a127.0.0.1 "-p$port" -fDemoWall.dat -udemo:demo "$@" &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=""
exit "$status"
