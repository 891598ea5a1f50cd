#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
#   OSTREL_BUILD_DIR    build folder (default: build)
#   OSTREL_CMAKE_ARGS   extra configure arguments
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${OSTREL_BUILD_DIR:-build}"
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja ${OSTREL_CMAKE_ARGS:-}
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
