#!/usr/bin/env bash
# Builds the libFuzzer harnesses in the sanitizer build (cmake/sanitize.cmake,
# the same build the sanitizer tests run from) and runs them within one total
# time, shared out over the harnesses found, so more harnesses do not make
# the run longer (each still gets at least OSTREL_FUZZ_FLOOR seconds).
#   usage: scripts/fuzz.sh [total-seconds]
#   OSTREL_FUZZ_SECONDS  total seconds when not given (default 240)
#   OSTREL_FUZZ_FLOOR    least seconds per harness (default 10)
#   OSTREL_BUILD_DIR     build folder (default build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
total="${1:-${OSTREL_FUZZ_SECONDS:-240}}"
floor="${OSTREL_FUZZ_FLOOR:-10}"
build_dir="${OSTREL_BUILD_DIR:-build-asan}"

bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -C cmake/sanitize.cmake > /dev/null
cmake --build "$build_dir" --target fuzzers

shopt -s nullglob
harnesses=("$build_dir"/bin/fuzz_*)
if [ ${#harnesses[@]} -eq 0 ]; then
  echo "no fuzz harness in $build_dir/bin" >&2
  exit 1
fi
seconds=$(( total / ${#harnesses[@]} ))
[ "$seconds" -lt "$floor" ] && seconds="$floor"

status=0
for fuzzer in "${harnesses[@]}"; do
  name="$(basename "$fuzzer")"
  corpus="$build_dir/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/${name#fuzz_}" ] && seeds=("fuzz/seeds/${name#fuzz_}")
  echo "== $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build_dir/" "$corpus" "${seeds[@]}" > "$build_dir/$name.log" 2>&1; then
    tail -50 "$build_dir/$name.log"
    status=1
  else
    grep -E '^(stat::number_of_executed_units|Done)' "$build_dir/$name.log" || true
  fi
done
exit $status
