#!/usr/bin/env bash
# Measures what a cold, fresh-clone ./check costs: the tree is cloned into a
# scratch folder, the compiler cache is off, and the whole run is held to the
# given cores. Prints the wall and processor time of the run and of each of its
# steps (the lines ./check prints as "[check] ..."), the lines of C++ in the
# tree, the wall seconds per 10,000 lines, and the test seconds the
# end-to-end cases took of the sanitizer tree's tests.
#
#   tools/measure_check.sh [--cores 0,1] [--ref HEAD] [--keep]
#
# The packages must be installed already (./check installs them on its first
# run), so that the figure is the build and the tests alone.
set -euo pipefail

cores="0,1"
ref="HEAD"
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --ref) ref="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure_check: unknown argument $1" >&2; exit 2 ;;
  esac
done

repo="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zb-measure.XXXXXX")"
cleanup() { [ "$keep" = 1 ] && echo "kept: $scratch" || rm -rf "$scratch"; }
trap cleanup EXIT

git clone -q --no-hardlinks "$repo" "$scratch/tree"
git -C "$scratch/tree" checkout -q "$(git -C "$repo" rev-parse "$ref")"

lines=$(cd "$scratch/tree" && git ls-files -z '*.cpp' '*.h' '*.c' '*.hpp' | xargs -0 cat | wc -l)
ncores=$(awk -F, '{ n = 0; for (i = 1; i <= NF; i++) { if ($i ~ /-/) { split($i, r, "-"); n += r[2] - r[1] + 1 } else n++ } print n }' <<<"$cores")

log="$scratch/check.log"
echo "measure_check: ./check of $(git -C "$scratch/tree" rev-parse --short HEAD) on cores $cores ($ncores), ccache off"
# The processor time of every process the run waited for, from the kernel's
# accounting of the children of one python process.
python3 -S - "$scratch/tree" "$cores" "$log" <<'EOF'
import os, resource, subprocess, sys, time
tree, cores, log = sys.argv[1:4]
env = dict(os.environ, CCACHE_DISABLE="1")
start = time.monotonic()
with open(log, "w") as out:
    rc = subprocess.call(["taskset", "-c", cores, "./check"], cwd=tree, env=env,
                         stdout=out, stderr=subprocess.STDOUT)
wall = time.monotonic() - start
ru = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(log + ".total", "w") as f:
    f.write("%d %.1f %.1f\n" % (rc, wall, ru.ru_utime + ru.ru_stime))
EOF
read -r rc wall cpu < "$log.total"
grep '^\[check\]' "$log" || true
if [ "$rc" != 0 ]; then
  echo "measure_check: ./check failed (exit $rc); the last lines:" >&2
  tail -n 40 "$log" >&2
fi
# The end-to-end cases' share of the sanitizer tree's test step, from CTest's
# record of each case's last time (the seconds a case took, summed: its
# processor time is about as much, as a run keeps one core busy).
costs="$scratch/tree/build/asan/Testing/Temporary/CTestCostData.txt"
if [ -f "$costs" ]; then
  awk '$0 == "---" { exit } NF == 3 { all += $3; n++; if ($1 ~ /^test_e2e:/) { e2e += $3; k++ } }
       END { printf "test seconds: %.0f in %d tests, %.0f of them in %d end-to-end cases\n", all, n, e2e, k }' "$costs"
fi
awk -v w="$wall" -v c="$cpu" -v l="$lines" -v n="$ncores" 'BEGIN {
  printf "wall %.0f s, processor %.0f s on %d cores\n", w, c, n
  printf "lines of C++: %d\n", l
  printf "%.1f s per 10,000 lines (wall)\n", w * 10000 / l
}'
exit "$rc"
