#!/usr/bin/env python3
"""Runs every test program of a built tree as one process, whole and shuffled.

CTest runs each suite (or case) in a process of its own, so state that one
case leaves behind (a global, a current heap, a GL object) never meets the
next case there. This runs each program the other way: once whole, in its
listed order, and once shuffled under each seed given, with the environment
and working folder CTest gives it. Each run has a temporary folder of its own
(TMPDIR); a run that leaves anything in it is reported beside the failures.

  tools/run_whole.py [--tree build/asan] [--jobs 3] [--seeds 1,2,3]
                     [--timeout 1800] [--exclude test_e2e] [program ...]

Programs named on the line (by file name) are the only ones run. Without a
display it starts itself again under xvfb-run, for the GL suites. The logs of
the runs are kept in <tree>/run_whole/; exit status 1 when any run failed or
left something behind.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset"]
FAILED_CASE = re.compile(r"^\[  FAILED  \] ([^ ,\n]+\.[^ ,\n]+)", re.MULTILINE)


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--tree", default="build/asan")
    p.add_argument("--jobs", type=int, default=3)
    p.add_argument("--seeds", default="1,2,3")
    p.add_argument("--timeout", type=int, default=1800)
    p.add_argument("--exclude", action="append", default=None,
                   help="a program left out (default: test_e2e, whose cases take minutes each)")
    p.add_argument("programs", nargs="*")
    args = p.parse_args()
    if args.exclude is None:
        args.exclude = ["test_e2e"]
    return args


def under_display():
    """Starts this script again under a virtual display when there is none."""
    if os.environ.get("DISPLAY") or os.environ.get("ZB_RUN_WHOLE_XVFB"):
        return
    if shutil.which("xvfb-run") is None:
        print("run_whole: no display and no xvfb-run; the GL suites will fail", file=sys.stderr)
        return
    env = dict(os.environ, ZB_RUN_WHOLE_XVFB="1")
    os.execvpe(XVFB[0], XVFB + [sys.executable, "-S"] + sys.argv, env)


def ctest_listing(tree):
    out = subprocess.run(["ctest", "--test-dir", tree, "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["tests"]


def property_of(test, name):
    for prop in test.get("properties", []):
        if prop["name"] == name:
            return prop["value"]
    return None


def programs_of(tests):
    """One entry per gtest program: its path, working folder and environment.

    A group that runs alone adds the rasteriser's thread count for a machine
    to itself; the program's runs here share the machine, so that is left
    out."""
    found = {}
    for test in tests:
        command = test.get("command") or []
        if len(command) < 2 or not command[1].startswith("--gtest_filter="):
            continue  # a fuzz replay or a benchmark: not a gtest program
        exe = command[0]
        entry = found.setdefault(exe, {"exe": exe, "cwd": property_of(test, "WORKING_DIRECTORY"), "env": None})
        env = property_of(test, "ENVIRONMENT") or []
        if property_of(test, "RUN_SERIAL"):
            env = [pair for pair in env if not pair.startswith("LP_NUM_THREADS=")]
        entry["env"] = entry["env"] or env
    return sorted(found.values(), key=lambda e: os.path.basename(e["exe"]))


def environment(entry, tmpdir):
    env = dict(os.environ)
    for pair in entry["env"] or []:
        name, _, value = pair.partition("=")
        env[name] = value
    env["TMPDIR"] = tmpdir
    return env


def one_run(entry, flags, log_dir, timeout):
    name = os.path.basename(entry["exe"])
    label = name + ("" if not flags else " " + " ".join(flags))
    tmpdir = tempfile.mkdtemp(prefix="run_whole-" + name + "-")
    log_path = os.path.join(log_dir, (name + "".join(flags)).replace("-", "").replace("=", "_") + ".log")
    try:
        with open(log_path, "w") as log:
            try:
                rc = subprocess.run([entry["exe"]] + flags, cwd=entry["cwd"], env=environment(entry, tmpdir),
                                    stdout=log, stderr=subprocess.STDOUT, timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                rc = "timeout"
        left = sorted(os.listdir(tmpdir))
    finally:
        shutil.rmtree(tmpdir, ignore_errors=True)
    with open(log_path, errors="replace") as log:
        failed = sorted(set(FAILED_CASE.findall(log.read())))
    return {"label": label, "rc": rc, "failed": failed, "left": left, "log": log_path}


def report(result):
    ok = result["rc"] == 0 and not result["left"]
    if ok:
        print("ok    " + result["label"], flush=True)
        return True
    print("FAIL  %s (exit %s, log %s)" % (result["label"], result["rc"], result["log"]), flush=True)
    for case in result["failed"]:
        print("        failed: " + case)
    for left in result["left"]:
        print("        left in its temporary folder: " + left)
    return False


def main():
    args = parse_args()
    under_display()
    tree = os.path.abspath(args.tree)
    entries = [e for e in programs_of(ctest_listing(tree)) if os.path.basename(e["exe"]) not in args.exclude]
    if args.programs:
        entries = [e for e in entries if os.path.basename(e["exe"]) in args.programs]
    log_dir = os.path.join(tree, "run_whole")
    os.makedirs(log_dir, exist_ok=True)
    runs = [[]] + [["--gtest_shuffle", "--gtest_random_seed=" + s] for s in args.seeds.split(",") if s]
    all_ok = True
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(one_run, e, flags, log_dir, args.timeout) for e in entries for flags in runs]
        for future in concurrent.futures.as_completed(futures):
            all_ok = report(future.result()) and all_ok
    print("run_whole: %d programs, %d runs each: %s" % (len(entries), len(runs), "all passed" if all_ok else "failures above"))
    return 0 if all_ok else 1


if __name__ == "__main__":
    sys.exit(main())
