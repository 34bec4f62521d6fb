#!/usr/bin/env python3
"""Runs the benchmarks of a Release tree and tabulates every aim they print.

Each benchmark program prints its figures as lines of the shape

  <figure>: <a> against <b>, ratio <r> (target at most <t>): met
  <figure>: <time> (target at most <t>): NOT met

("no target" lines are reported figures and are left out), and the work
behind a benchmark's time, where the program counts it, as

  work of <benchmark>: <what> <count> (at least <least>), <time>

This tool runs
every bench_* program under the tree's bench/ folder (or only those named),
each pinned to the given cores, keeps each run's output in a folder, and
prints a Markdown table of every aim: its program, figure, the range of what
the runs measured, the aim and whether every run met it; then a table of the
work counted: each benchmark's count, the least it requires and its time.
Programs that stop with an error, and benchmarks that did too little of
their work, are listed under the tables.

  tools/bench_figures.py run --tree build/gcc --out figures/ [--cores 0,1]
                         [--runs 2] [--repetitions 5] [program ...]
  tools/bench_figures.py table figures/

`run` writes <out>/<program>.run<N>.txt and then prints the table; `table`
prints it again from a folder of such outputs (any <program>*.txt files). The
programs that draw need a display: run the tool under xvfb-run.
"""

import os
import re
import subprocess
import sys
from collections import OrderedDict

RATIO = re.compile(r"^(?P<figure>.+): (?P<a>.+?) against (?P<b>.+?), ratio (?P<value>[0-9.]+) "
                   r"\(target at most (?P<aim>[0-9.]+)\): (?P<met>met|NOT met)\s*$")
LIMIT = re.compile(r"^(?P<figure>.+): (?P<value>[0-9.]+ [a-z]+) \(target at most (?P<aim>[0-9.]+ [a-z]+)\): "
                   r"(?P<met>met|NOT met)\s*$")
WORK = re.compile(r"^work of (?P<bench>\S+): (?P<what>.+?) (?P<count>[0-9.e+-]+) \(at least (?P<least>[0-9.e+-]+)\), "
                  r"(?P<time>[0-9.]+ [a-z]+)\s*$")
SHORT = re.compile(r"^(?P<bench>\S+)\s+ERROR OCCURRED: 'did too little of the work it times: (?P<what>.+)'")
COLOUR = re.compile(r"\x1b\[[0-9;]*m")
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(text):
    number, unit = text.split()
    return float(number) * UNITS.get(unit, 1.0)


def aims_of(path):
    """(figure, value, shown value, aim, met) for every aim line of one output."""
    found = []
    with open(path, errors="replace") as f:
        for line in f:
            line = COLOUR.sub("", line).strip()
            m = RATIO.match(line)
            if m:
                found.append((m["figure"], float(m["value"]), m["value"] + "x", m["aim"] + "x", m["met"] == "met"))
                continue
            m = LIMIT.match(line)
            if m:
                found.append((m["figure"], seconds(m["value"]), m["value"], m["aim"], m["met"] == "met"))
    return found


def work_of(path):
    """(benchmark, what, count, least, time) for every work line of one output,
    and (benchmark, shortfall) for every benchmark that did too little."""
    found, short = [], []
    with open(path, errors="replace") as f:
        for line in f:
            line = COLOUR.sub("", line).strip()
            m = WORK.match(line)
            if m:
                found.append((m["bench"], m["what"], float(m["count"]), float(m["least"]), m["time"]))
                continue
            m = SHORT.match(line)
            if m:
                short.append((m["bench"], m["what"]))
    return found, short


def shown_range(values):
    values = sorted(values)
    return values[0][1] if values[0][1] == values[-1][1] else "%s to %s" % (values[0][1], values[-1][1])


def count_text(value):
    return ("%.0f" % value) if value == int(value) else ("%.2f" % value)


def work_table(folder, names):
    rows = OrderedDict()
    short = []
    for name in names:
        program = program_of(name)
        found, missed = work_of(os.path.join(folder, name))
        for bench, what, count, least, time in found:
            row = rows.setdefault((program, bench, what), {"counts": [], "times": [], "least": least})
            row["counts"].append((count, count_text(count)))
            row["times"].append((seconds(time), time))
        short.extend("%s %s (%s)" % (program, bench, what) for bench, what in missed)
    if not rows:
        return
    print("\n| program | benchmark | work counted | at least | time |")
    print("|---|---|---|---|---|")
    for (program, bench, what), row in rows.items():
        print("| %s | %s | %s %s | %s | %s |" % (program, bench, what, shown_range(row["counts"]),
                                               count_text(row["least"]), shown_range(row["times"])))
    print("\n%d work counts." % len(rows))
    if short:
        print("Too little of the work they time: " + "; ".join(sorted(set(short))) + ".")


def program_of(name):
    return re.sub(r"(\.run[0-9]+)?\.txt$", "", name)


def table(folder):
    rows = OrderedDict()
    silent = []
    names = [n for n in sorted(os.listdir(folder)) if n.startswith("bench_") and n.endswith(".txt")]
    for name in names:
        program = program_of(name)
        aims = aims_of(os.path.join(folder, name))
        if not aims:
            silent.append(name)
        for figure, value, shown, aim, met in aims:
            row = rows.setdefault((program, figure), {"values": [], "aim": aim, "met": True})
            row["values"].append((value, shown))
            row["met"] = row["met"] and met
    print("| program | figure | measured | aim | met |")
    print("|---|---|---|---|---|")
    for (program, figure), row in rows.items():
        values = sorted(row["values"])
        shown = values[0][1] if len(values) == 1 or values[0][1] == values[-1][1] else \
            "%s to %s" % (values[0][1], values[-1][1])
        print("| %s | %s | %s | %s | %s |" % (program, figure.replace("|", "\\|"), shown, row["aim"],
                                              "met" if row["met"] else "**not met**"))
    missed = sum(1 for row in rows.values() if not row["met"])
    print("\n%d aims, %d not met in every run." % (len(rows), missed))
    if silent:
        print("No aim printed (the program stopped, or prints none): " + ", ".join(silent) + ".")
    work_table(folder, names)


def run(args):
    tree, out, cores, runs, reps, names = "build/gcc", "figures", "0,1", 2, 5, []
    i = 0
    while i < len(args):
        if args[i] in ("--tree", "--out", "--cores", "--runs", "--repetitions"):
            key, value = args[i], args[i + 1]
            i += 2
            if key == "--tree":
                tree = value
            elif key == "--out":
                out = value
            elif key == "--cores":
                cores = value
            elif key == "--runs":
                runs = int(value)
            else:
                reps = int(value)
        else:
            names.append(args[i])
            i += 1
    programs = []
    # Absolute: each program runs in the output folder.
    for top, _, files in os.walk(os.path.join(os.path.abspath(tree), "bench")):
        for f in files:
            path = os.path.join(top, f)
            if f.startswith("bench_") and os.access(path, os.X_OK) and (not names or f in names):
                programs.append(path)
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, ZIBBET_TEST_HIDDEN="1", SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="1")
    for n in range(1, runs + 1):
        for path in sorted(programs, key=os.path.basename):
            target = os.path.join(out, "%s.run%d.txt" % (os.path.basename(path), n))
            with open(target, "w") as f:
                subprocess.call(["taskset", "-c", cores, path, "--benchmark_repetitions=%d" % reps],
                                stdout=f, stderr=subprocess.STDOUT, env=env, cwd=out)
            print("ran %s (run %d)" % (os.path.basename(path), n), file=sys.stderr)
    table(out)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "table":
        table(sys.argv[2])
    elif len(sys.argv) >= 2 and sys.argv[1] == "run":
        run(sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
