#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change a tracked C or C++
# source. Run by ./check before the build; `tools/check_format.sh --fix`
# rewrites the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$fmt" ]; then
  echo "check_format: clang-format is not installed" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' '*.hpp' '*.cc')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 64 -P "$(nproc)" "$fmt" -i
  exit 0
fi
# One pass over every file, in parallel; clang-format names each unformatted
# place as "file:line:col: error: code should be clang-formatted".
report=$(printf '%s\0' "${files[@]}" | xargs -0 -r -n 32 -P "$(nproc)" "$fmt" --dry-run --Werror 2>&1 || true)
bad=$(printf '%s\n' "$report" | grep -oE '^[^:]+:[0-9]+' | sort -u -t: -k1,1 || true)
if [ -n "$bad" ]; then
  echo "check_format: these files are not formatted (run tools/check_format.sh --fix):" >&2
  printf '  %s\n' $bad >&2
  exit 1
fi
