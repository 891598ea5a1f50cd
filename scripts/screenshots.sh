#!/usr/bin/env bash
# Opens every window and dialog of the client, in single-window mode and
# with windows of their own, against the bundled recording server on a
# virtual X display (Xvfb), and saves a picture of the screen for each: as
# build/screenshots/<window>-<mode>.png without a window manager, and again
# as build/screenshots/openbox/<window>-<mode>.png under openbox, the
# windows framed as users see them on a desktop. Look at them after
# changing a window. Each run gives the client a data folder and settings
# file of its own; the display, the window manager, the client and the
# server stop with the script.
# Not run by CI.
#   OSTREL_BUILD_DIR    build folder (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

# The virtual display and the window manager are needed here only.
bash scripts/install-deps.sh xvfb openbox

build_dir="${OSTREL_BUILD_DIR:-build}"
[ -f "$build_dir/build.ninja" ] || cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target window-screenshots
bin="$(cd "$build_dir/bin" && pwd)"
out="$build_dir/screenshots"
rm -rf "$out"
mkdir -p "$out"

run_dir="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
shooter_pid=""
stop() {
  local pid="$1"
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
# Ends one run: the driver with the server it started, the window manager
# and the display.
end_run() {
  # The driver's own process group holds the server it started.
  if [ -n "$shooter_pid" ]; then kill -- "-$shooter_pid" 2>/dev/null || true; fi
  stop "$shooter_pid"
  shooter_pid=""
  stop "$wm_pid"
  wm_pid=""
  stop "$xvfb_pid"
  xvfb_pid=""
}
cleanup() {
  end_run
  rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# started TEST FILE LOG NAME: waits up to 10 s for `test TEST FILE` to hold;
# otherwise shows LOG and says that NAME did not start.
started() {
  for _ in $(seq 1 100); do
    test "$1" "$2" && return 0
    sleep 0.1
  done
  cat "$3" >&2
  echo "$4 did not start." >&2
  return 1
}

# One run of the driver on a display of its own, with or without a window
# manager: its pictures go to the folder given. (Called in a condition, so
# `set -e` does not hold here: every step that can fail says so.)
shoot() {
  local pictures="$1" wm="$2"
  local dir="$run_dir/$wm"
  mkdir -p "$pictures" "$dir" || return 1
  # A free display number, written by the server once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  started -s "$dir/display" "$dir/xvfb.log" Xvfb || return 1
  local display=":$(head -n 1 "$dir/display")"

  if [ "$wm" = openbox ]; then
    # The window manager says it is ready by running its start-up command.
    DISPLAY="$display" openbox --sm-disable --startup "touch $dir/wm-ready" \
      >"$dir/wm.log" 2>&1 &
    wm_pid=$!
    started -e "$dir/wm-ready" "$dir/wm.log" openbox || return 1
  fi

  # The client's own data folder and settings, with the demo layout.
  mkdir -p "$dir/data" || return 1
  mkdir -m 700 "$dir/runtime" || return 1
  cp "$bin/assets/DemoWall.dat" "$dir/data/" || return 1

  # In a process group of its own, so that the server it starts stops with
  # it; its temporary files go with the run's folder.
  setsid env DISPLAY="$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
    TMPDIR="$dir" XDG_RUNTIME_DIR="$dir/runtime" \
    OSTREL2_HOME="$dir/data" OSTREL2_CONFIG="$dir/Ostrel2.conf" \
    OSTREL_BIN_DIR="$bin" OSTREL_SOURCE_DIR="$PWD" \
    "$bin/window-screenshots" "$pictures" &
  shooter_pid=$!
  local shot_status=0
  wait "$shooter_pid" || shot_status=$?
  return "$shot_status"
}

status=0
shoot "$out" none || status=$?
end_run
shoot "$out/openbox" openbox || status=$?
end_run
echo "$(find "$out" -maxdepth 1 -name '*.png' | wc -l) pictures in $out," \
  "$(find "$out/openbox" -name '*.png' | wc -l) in $out/openbox"
exit "$status"
