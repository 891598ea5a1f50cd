#!/usr/bin/env bash
# Opens every window and dialog of the client, in single-window mode and
# with windows of their own, against the bundled recording server on a
# virtual X display (Xvfb, no window manager), and saves a picture of the
# screen for each as build/screenshots/<window>-<mode>.png. Look at them
# after changing a window. The client gets a data folder and settings file
# of its own; the display, the client and the server stop with the script.
# Not run by CI.
#   OSTREL_BUILD_DIR    build folder (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

# The virtual display is needed here only.
bash scripts/install-deps.sh xvfb

build_dir="${OSTREL_BUILD_DIR:-build}"
[ -f "$build_dir/build.ninja" ] || cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target window-screenshots
bin="$(cd "$build_dir/bin" && pwd)"
out="$build_dir/screenshots"
rm -rf "$out"
mkdir -p "$out"

run_dir="$(mktemp -d)"
xvfb_pid=""
shooter_pid=""
stop() {
  local pid="$1"
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  # The driver's own process group holds the server it started.
  if [ -n "$shooter_pid" ]; then kill -- "-$shooter_pid" 2>/dev/null || true; fi
  stop "$shooter_pid"
  stop "$xvfb_pid"
  rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A free display number, written by the server once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run_dir/display" 2>"$run_dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$run_dir/display" ] && break
  sleep 0.1
done
if [ ! -s "$run_dir/display" ]; then
  cat "$run_dir/xvfb.log" >&2
  echo "Xvfb did not start." >&2
  exit 1
fi
display=":$(head -n 1 "$run_dir/display")"

# The client's own data folder and settings, with the demo layout.
mkdir -p "$run_dir/data"
mkdir -m 700 "$run_dir/runtime"
cp "$bin/assets/DemoWall.dat" "$run_dir/data/"

# In a process group of its own, so that the server it starts stops with it;
# its temporary files go with the run's folder.
setsid env DISPLAY="$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
  TMPDIR="$run_dir" XDG_RUNTIME_DIR="$run_dir/runtime" \
  OSTREL2_HOME="$run_dir/data" OSTREL2_CONFIG="$run_dir/Ostrel2.conf" \
  OSTREL_BIN_DIR="$bin" OSTREL_SOURCE_DIR="$PWD" \
  "$bin/window-screenshots" "$out" &
shooter_pid=$!
status=0
wait "$shooter_pid" || status=$?
# A server left behind by a driver that did not end cleanly.
kill -- "-$shooter_pid" 2>/dev/null || true
shooter_pid=""
echo "$(find "$out" -name '*.png' | wc -l) pictures in $out"
exit "$status"
