#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what the project's
# .clang-format makes of it. With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Unformatted code: run scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files clean"
