#!/usr/bin/env bash
# Builds the client and the bundled recording server, starts the server on
# loopback with its demo configuration, and starts the client logged in to it
# as the demo user with the demo wall layout. The server stops when the client
# exits. Arguments are passed on to the client.
#   Headless: QT_QPA_PLATFORM=offscreen ./scripts/run-demo.sh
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
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$bin/recording-server" --listen 127.0.0.1:0 >"$run_dir/server.out" 2>"$run_dir/server.log" &
server_pid=$!

# The server prints "Listening on ADDRESS:PORT" first.
port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's/^Listening on .*:\([0-9][0-9]*\)$/\1/p' "$run_dir/server.out" | head -n 1)"
  [ -n "$port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    cat "$run_dir/server.log" >&2
    echo "The recording server did not start." >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The recording server did not report its port." >&2
  exit 1
fi
echo "Recording server on 127.0.0.1:$port (user demo, password demo)"

"$bin/Ostrel2" -a127.0.0.1 "-p$port" -fDemoWall.dat -udemo:demo "$@"
