#!/usr/bin/env bash
# Measures what a cold, fresh-clone ./check costs: the tree is cloned into a
# scratch folder, the compiler cache is off, and the whole run is held to the
# given cores. Prints the wall and processor time of the run and of each of its
# steps (the lines ./check prints as "[check] ..."), the lines of C++ in the
# tree, the wall seconds per 10,000 lines, the test seconds the end-to-end
# cases took of the sanitizer tree's tests, and the run's processes that were
# found allowed beyond the cores (a figure they left is not the cores' alone).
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
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
# accounting of the children of one python process. A thread may widen its
# own set of cores (the software rasteriser's shader-cache thread asks for
# every core), and a machine that keeps other work off the measured cores may
# then move the whole process away: its time would no longer be the cores'.
# So every two seconds the run's processes are looked at, and those found
# with threads allowed beyond the cores are counted with their processor
# time then.
python3 -S - "$scratch/tree" "$cores" "$log" <<'EOF'
import os, resource, subprocess, sys, threading, time
tree, cores, log = sys.argv[1:4]

def core_set(text):
    out = set()
    for part in text.split(","):
        low, _, high = part.partition("-")
        out.update(range(int(low), int(high or low) + 1))
    return out

wanted = core_set(cores)
ticks = os.sysconf("SC_CLK_TCK")
left = {}  # pid -> [name, processor seconds when last seen beyond the cores]

def parents():
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit(): continue
        try:
            with open("/proc/%s/stat" % entry) as f: stat = f.read()
        except OSError: continue
        close = stat.rfind(")")
        fields = stat[close + 2:].split()
        table[int(entry)] = (int(fields[1]), stat[stat.find("(") + 1:close],
                             (int(fields[11]) + int(fields[12])) / ticks)
    return table

def beyond_the_cores(pid):
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith("Cpus_allowed_list:"):
                        if not core_set(line.split()[1]) <= wanted: return True
    except OSError: pass
    return False

def watch(root, done):
    while not done.wait(2.0):
        table = parents()
        run = {root}
        grew = True
        while grew:
            grew = False
            for pid, (parent, _, _) in table.items():
                if parent in run and pid not in run:
                    run.add(pid)
                    grew = True
        for pid in run:
            if pid in table and beyond_the_cores(pid):
                left[pid] = [table[pid][1], table[pid][2]]

env = dict(os.environ, CCACHE_DISABLE="1")
start = time.monotonic()
with open(log, "w") as out:
    child = subprocess.Popen(["taskset", "-c", cores, "./check"], cwd=tree, env=env,
                             stdout=out, stderr=subprocess.STDOUT)
    done = threading.Event()
    watcher = threading.Thread(target=watch, args=(child.pid, done))
    watcher.start()
    rc = child.wait()
    done.set()
    watcher.join()
wall = time.monotonic() - start
ru = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(log + ".total", "w") as f:
    f.write("%d %.1f %.1f\n" % (rc, wall, ru.ru_utime + ru.ru_stime))
names = {}
for name, seconds in left.values():
    count, total = names.get(name, (0, 0.0))
    names[name] = (count + 1, total + seconds)
with open(log + ".left", "w") as f:
    for name, (count, total) in sorted(names.items(), key=lambda n: -n[1][1]):
        f.write("%s %d %.0f\n" % (name, count, total))
EOF
read -r rc wall cpu < "$log.total"
grep '^\[check\]' "$log" || true
# Processes that left the cores ran beside whatever else the machine ran:
# the figure is then not the cores' alone.
if [ -s "$log.left" ]; then
  awk -v c="$cores" '{ n += $2; s += $3; names = names sprintf("%s%s %d (%.0f s)", (NR > 1 ? ", " : ""), $1, $2, $3) }
       END { printf "measure_check: %d processes of the run were allowed beyond cores %s, with at least %.0f s of processor time: %s\n", n, c, s, names }' "$log.left"
fi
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
