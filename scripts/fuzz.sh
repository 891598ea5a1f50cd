#!/usr/bin/env bash
# Builds the libFuzzer harnesses in the sanitizer build (cmake/sanitize.cmake,
# the same build the sanitizer tests run from) and runs them within one total
# time, shared out over the harnesses run, so more harnesses do not make the
# run longer (each still gets at least OSTREL_FUZZ_FLOOR seconds).
#
# Each harness starts from the corpus kept in the repository
# (fuzz/corpus/<name>/, only read here) and its seeds (fuzz/seeds/<name>/,
# and those write_fuzz_seeds makes into <build>/seeds/<name>/); what it finds
# goes to <build>/corpus/<name>/. With --merge the kept corpus is then made
# anew: a smallest set of its files and the new finds that covers all they
# cover (a few hundred small files). Grow it with a long run now and then
# (on one core) and commit the change:
#   scripts/fuzz.sh --merge 3600              all harnesses, an hour in all
#   scripts/fuzz.sh --merge 600 server_requests
#
#   usage: scripts/fuzz.sh [--merge] [total-seconds [harness...]]
#   OSTREL_FUZZ_SECONDS  total seconds when not given (default 240)
#   OSTREL_FUZZ_FLOOR    least seconds per harness (default 5)
#   OSTREL_BUILD_DIR     build folder (default build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
total="${1:-${OSTREL_FUZZ_SECONDS:-240}}"
[ $# -gt 0 ] && shift
floor="${OSTREL_FUZZ_FLOOR:-5}"
build_dir="${OSTREL_BUILD_DIR:-build-asan}"

bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -C cmake/sanitize.cmake > /dev/null
cmake --build "$build_dir" --target fuzzers
rm -rf "$build_dir/seeds"
"$build_dir/bin/write_fuzz_seeds" "$build_dir/seeds"

shopt -s nullglob
harnesses=()
if [ $# -gt 0 ]; then
  for name in "$@"; do harnesses+=("$build_dir/bin/fuzz_$name"); done
else
  harnesses=("$build_dir"/bin/fuzz_*)
fi
if [ ${#harnesses[@]} -eq 0 ]; then
  echo "no fuzz harness in $build_dir/bin" >&2
  exit 1
fi
seconds=$(( total / ${#harnesses[@]} ))
[ "$seconds" -lt "$floor" ] && seconds="$floor"

status=0
for fuzzer in "${harnesses[@]}"; do
  name="$(basename "$fuzzer")"
  short="${name#fuzz_}"
  corpus="$build_dir/corpus/$name"
  kept="fuzz/corpus/$short"
  mkdir -p "$corpus"
  inputs=()
  for dir in "$kept" "fuzz/seeds/$short" "$build_dir/seeds/$short"; do
    [ -d "$dir" ] && inputs+=("$dir")
  done
  echo "== $name for ${seconds}s"
  # libFuzzer writes new finds into the first folder only.
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build_dir/" "$corpus" "${inputs[@]}" > "$build_dir/$name.log" 2>&1; then
    tail -50 "$build_dir/$name.log"
    status=1
    continue
  fi
  grep -E '^(#[0-9]+[[:space:]]+INITED|stat::number_of_executed_units|Done)' "$build_dir/$name.log" || true
  if [ "$merge" -eq 1 ]; then
    merged="$build_dir/merged/$short"
    rm -rf "$merged"
    mkdir -p "$merged" "$kept"
    # The smallest set that keeps what they cover, leaving out inputs slower
    # than a second, so CI's replay of the kept corpus stays quick.
    if ! "$fuzzer" -set_cover_merge=1 -timeout=1 -artifact_prefix="$build_dir/merged/" \
          "$merged" "$kept" "$corpus" > "$build_dir/$name.merge.log" 2>&1; then
      tail -20 "$build_dir/$name.merge.log"
      status=1
      continue
    fi
    rm -rf "$kept"
    mv "$merged" "$kept"
    echo "kept corpus $kept: $(find "$kept" -type f | wc -l) files"
  fi
done
exit $status
