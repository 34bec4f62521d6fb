#!/usr/bin/env bash
# Runs the fuzz targets for a while (./check only replays their seeds).
#
#   tools/fuzz.sh [--seconds N] [--jobs J] [--tree DIR] [TARGET...]
#
# Without TARGET every target runs, each for its own time (RUN_SECONDS in
# tests/fuzz/targets.cmake) or for N seconds. J targets run side by side
# (default: the number of cores). The fuzzers come from a clang tree with the
# sanitizers and ZB_FUZZ on, build/fuzz unless --tree names another (./check's
# build/asan replays the seeds only and will not do); it is configured and
# built when missing. New inputs go to
# <tree>/tests/fuzz/corpus_work/<target>; the seeds stay as they are. A target
# that finds a fault leaves its crash-* input in that folder and makes the run
# fail; the summary names it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=""
jobs=$(nproc)
tree=build/fuzz
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --tree) tree="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown argument $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

source tools/deps.sh
zb_install_deps
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
if [ ! -f "$tree/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON \
    -DZB_FUZZ=ON -DZB_BUILD_BENCH=OFF >/dev/null
fi
if ! grep -q '^ZB_FUZZ:BOOL=ON' "$tree/CMakeCache.txt"; then
  echo "fuzz.sh: $tree is not a fuzz tree (clang with SANITIZE=ON and ZB_FUZZ=ON)" >&2
  exit 2
fi
cmake --build "$tree" --target fuzz_all

fuzz_dir="$(cd "$tree" && pwd)/tests/fuzz"
declare -A default_seconds
while IFS=: read -r name secs; do
  [ -n "$name" ] && default_seconds[$name]=$secs
done < "$fuzz_dir/targets.txt"
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(printf '%s\n' "${!default_seconds[@]}" | sort)
fi

run_one() {
  local name="$1" secs="$2"
  local work="$fuzz_dir/corpus_work/$name"
  mkdir -p "$work"
  local rc=0
  "$fuzz_dir/fuzz_$name" -max_total_time="$secs" -rss_limit_mb=1024 -max_len=70000 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" "$fuzz_dir/corpus/$name" >"$work/log.txt" 2>&1 || rc=$?
  echo "$rc" >"$work/rc"
}

failed=()
running=0
for name in "${targets[@]}"; do
  if [ -z "${default_seconds[$name]+x}" ]; then
    echo "fuzz.sh: no target $name" >&2
    exit 2
  fi
  rm -f "$fuzz_dir/corpus_work/$name/rc"
  run_one "$name" "${seconds:-${default_seconds[$name]}}" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
for name in "${targets[@]}"; do
  log="$fuzz_dir/corpus_work/$name/log.txt"
  if [ "$(cat "$fuzz_dir/corpus_work/$name/rc" 2>/dev/null)" = 0 ]; then status=ok; else status=FAILED; failed+=("$name"); fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  printf '%-24s %-6s %10s runs  %s\n' "$name" "$status" "${execs:-?}" "$cov"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (see their log.txt and crash-* files)" >&2
  exit 1
fi
