#!/usr/bin/env bash
# The ThreadSanitizer run: builds only the test programs of the decoder pool,
# of the receiver's pictures and of the wall on the pool (which runs the
# bundled server in its own process), and runs them.
#   OSTREL_TSAN_BUILD_DIR   build folder (default: build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${OSTREL_TSAN_BUILD_DIR:-build-tsan}"
tests=(
    client_foundation_decoder_pool_test
    receiver_receiver_decode_test
    client_session_wall_decoder_pool_end_to_end_test
)
cmake -S . -B "$build_dir" -G Ninja -C cmake/tsan.cmake
cmake --build "$build_dir" --target "${tests[@]}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/.ci/tsan.supp"
pattern="^($(IFS='|'; echo "${tests[*]}"))(/[0-9]+)?\$"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" -R "$pattern"
