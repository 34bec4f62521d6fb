#!/usr/bin/env python3
"""Plays the installed sample disc with one game file spoilt at a time.

    tools/spoil_run.py [--tree DIR] [--out DIR] [--jobs J] [--only TEXT]
                       [--skip-ext EXT,...] [--spoilings NAME,...]
                       [--area-frames N] [--cave-frames N] [--timeout S]

The sample disc (written by the tree's own `sample_disc` program) is
installed once with the download's launcher. An unspoilt run of the area
boot (BRIMWATER_BOOT=0) and of the cave boot (BRIMWATER_BOOT=10) lists, in
its disc log (ZIBBET_TEST_DISC_LOG), every file the boot opens. Then each of
those files is spoilt in each way below, in a copy of the installation of its
own, and the boot that opened it is played for a bounded number of frames
(ZIBBET_TEST_FRAMES). Each run's outcome is one of:

  sanitizer        a sanitizer report
  hang             the run outlived --timeout
  crash, ...       the game wrote a crash report (zibbet2_crash.log) as it
                   stopped; the rest as for a stop
  stop, told       it stopped with the player's sentence naming the file
  stop, named      it stopped naming the file, without the player's sentence
  stop, other      it stopped naming another file
  stop, unnamed    it stopped naming no file
  goes on, named   it played its frames and a line the unspoilt run lacks
                   names the file
  silent           it played its frames and no new line names the file

The spoilings: empty (no bytes), cut (the first half), zeroed (every byte 0),
flipped (one bit in each of eight places spread over the file), count (one
count more: the first number of a text file, a RARC archive's file count,
else the first big-endian word from 1 to 4096 in the first 64 bytes; Yaz0
files are spoilt inside, stored again uncompressed).

The table goes to standard output and <out>/table.txt, each run's lines to
<out>/runs/. Needs an X display: run it under `xvfb-run -a`. Not part of
./check (a full run takes tens of minutes).
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BOOTS = {"area": "0", "cave": "10"}
OUTCOMES = [
    "sanitizer",
    "hang",
    "crash, told",
    "crash, named",
    "crash, other",
    "crash, unnamed",
    "stop, told",
    "stop, named",
    "stop, other",
    "stop, unnamed",
    "goes on, named",
    "silent",
]
TOLD = re.compile(r"had to stop: the game file (\S+) is (damaged|missing)")
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer")
QUIT_LINE = "frames shown; quitting"
CRASH_LINE = "[crash] zibbet2_crash.log"
TEXT_SUFFIXES = (".txt", ".ini")


# ---- Yaz0 ----

def yaz0_decode(data):
    size = struct.unpack(">I", data[4:8])[0]
    out = bytearray()
    at = 16
    while len(out) < size and at < len(data):
        flags = data[at]
        at += 1
        for bit in range(7, -1, -1):
            if len(out) >= size or at >= len(data):
                break
            if flags & (1 << bit):
                out.append(data[at])
                at += 1
                continue
            if at + 1 >= len(data):
                return bytes(out)
            b1, b2 = data[at], data[at + 1]
            at += 2
            back = ((b1 & 0x0F) << 8 | b2) + 1
            count = b1 >> 4
            if count == 0:
                if at >= len(data):
                    return bytes(out)
                count = data[at] + 0x12
                at += 1
            else:
                count += 2
            for _ in range(count):
                out.append(out[-back] if back <= len(out) else 0)
    return bytes(out)


def yaz0_store(data):
    out = bytearray(b"Yaz0" + struct.pack(">I", len(data)) + bytes(8))
    for at in range(0, len(data), 8):
        chunk = data[at:at + 8]
        out.append(0xFF)
        out += chunk
    return bytes(out)


# ---- the spoilings ----

def spoil_empty(data, path):
    return b""


def spoil_cut(data, path):
    return data[: len(data) // 2]


def spoil_zeroed(data, path):
    return bytes(len(data))


def spoil_flipped(data, path):
    if not data:
        return data
    out = bytearray(data)
    seed = zlib.crc32(path.encode())
    for i in range(8):
        at = (len(out) * (2 * i + 1)) // 16
        out[at] ^= 1 << ((seed >> (i * 3)) & 7)
    return bytes(out)


def bump_text_count(data):
    text = data.decode("latin-1")
    for line in re.finditer(r"^[ \t]*([0-9]+)", text, re.M):
        start, end = line.span(1)
        return (text[:start] + str(int(line.group(1)) + 1) + text[end:]).encode("latin-1")
    return None


def bump_rarc_count(data):
    if len(data) < 0x30 or data[:4] != b"RARC":
        return None
    out = bytearray(data)
    count = struct.unpack(">I", out[0x28:0x2C])[0]
    out[0x28:0x2C] = struct.pack(">I", count + 1)
    return bytes(out)


def bump_binary_count(data):
    for at in range(4, min(len(data), 64) - 3, 4):
        word = struct.unpack(">I", data[at:at + 4])[0]
        if 1 <= word <= 4096:
            return data[:at] + struct.pack(">I", word + 1) + data[at + 4:]
    return None


def spoil_count(data, path):
    if data[:4] == b"Yaz0":
        inner = spoil_count(yaz0_decode(data), path)
        return yaz0_store(inner) if inner is not None else None
    if path.lower().endswith(TEXT_SUFFIXES):
        return bump_text_count(data)
    return bump_rarc_count(data) or bump_binary_count(data)


SPOILINGS = {
    "empty": spoil_empty,
    "cut": spoil_cut,
    "zeroed": spoil_zeroed,
    "flipped": spoil_flipped,
    "count": spoil_count,
}


# ---- runs ----

def game_env(out, name, log, boot, frames):
    env = {k: v for k, v in os.environ.items() if k not in ("SAPPHEL_EXECUTABLE_PATH", "ZIBBET_EXECUTABLE_PATH")}
    env.update({
        "ZIBBET_TEST_HIDDEN": "1",
        "SDL_AUDIODRIVER": "dummy",
        "SAPPHEL_OFFLINE": "1",
        "SAPPHEL_LAUNCHER_TEST_DATA_DIR": str(out / "data"),
        "SAPPHEL_SAVE_DIR": str(out / "saves" / name),
        "HOME": str(out / "home"),
        "ZIBBET_FPS": "0",
        "ZIBBET_TEST_SEED": "1",
        "ZIBBET_TEST_FRAMES": str(frames),
        "ZIBBET_TEST_DISC_LOG": str(log),
        "BRIMWATER_TEST_TITLE_SEASON": "1",
        "ZIBBET_AUDIO_FRAME_CLOCK": "1",
        # One dump far past the run's end: no frame is rasterised.
        "ZIBBET_FRAME_DUMP": str(out / "dump"),
        "ZIBBET_FRAME_DUMP_EVERY": "1000000",
        "ZIBBET_FRAME_DUMP_DRAWN_BEFORE": "0",
        "ZIBBET_RENDER_SCALE": "0.3333",
        "LP_NUM_THREADS": "1",
        "BRIMWATER_BOOT": BOOTS[boot],
    })
    return env


def play(inst, out, name, boot, frames, timeout):
    log = out / "runs" / (name + ".disc.log")
    env = game_env(out, name, log, boot, frames)
    try:
        done = subprocess.run([str(inst / "ProjectBrimwater2"), "--play"], cwd=str(out), env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        text, status, hung = done.stdout.decode("utf-8", "replace"), done.returncode, False
    except subprocess.TimeoutExpired as e:
        text, status, hung = (e.stdout or b"").decode("utf-8", "replace"), None, True
    (out / "runs" / (name + ".out")).write_text(text)
    disc = log.read_text() if log.exists() else ""
    return text, status, hung, disc


def install(tree, out):
    disc = out / "disc"
    subprocess.run([str(tree / "tests/support/sample_disc"), str(disc)], check=True, stdout=subprocess.DEVNULL)
    inst = out / "pristine"
    env = dict(os.environ, ZIBBET_TEST_HIDDEN="1", SAPPHEL_OFFLINE="1",
               SAPPHEL_LAUNCHER_TEST_DATA_DIR=str(out / "data"), HOME=str(out / "home"))
    subprocess.run([str(tree / "download/ProjectBrimwater2"), "--game", str(disc / "sample.iso"), "--install-dir",
                    str(inst), "--extract-only"], check=True, env=env, cwd=str(out), stdout=subprocess.DEVNULL)
    shutil.rmtree(disc)
    return inst


def copy_installation(pristine, inst):
    subprocess.run(["cp", "-al", str(pristine), str(inst)], check=True)


def opened_files(disc_log):
    files = []
    for line in disc_log.splitlines():
        if line.startswith("found ") and line[6:] not in files:
            files.append(line[6:])
    return files


def host_file(inst, disc_path):
    return inst / "assets" / disc_path.lstrip("/")


def names_file(line, disc_path):
    return disc_path.lstrip("/").lower() in line.lower()


def stop_naming(text, disc_path, new_lines):
    told = [m.group(1) for m in TOLD.finditer(text)]
    if any(names_file(t, disc_path) for t in told):
        return "told"
    if any(names_file(l, disc_path) for l in new_lines):
        return "named"
    return "other" if told else "unnamed"


# From the run's lines alone (its installation may be gone): the crash
# handling says in the log that it wrote its report.
def classify(text, status, hung, disc_path, baseline):
    if SANITIZER.search(text):
        return "sanitizer"
    if hung:
        return "hang"
    new_lines = [l for l in text.splitlines() if l not in baseline]
    if CRASH_LINE in text:
        return "crash, " + stop_naming(text, disc_path, new_lines)
    if not (QUIT_LINE in text and status == 0):
        return "stop, " + stop_naming(text, disc_path, new_lines)
    return "goes on, named" if any(names_file(l, disc_path) for l in new_lines) else "silent"


def one_run(args, out, pristine, boot, disc_path, spoiling, baseline):
    name = "%s-%s-%s" % (boot, spoiling, re.sub(r"[^A-Za-z0-9_.-]", "_", disc_path.lstrip("/")))
    inst = out / "inst" / name
    copy_installation(pristine, inst)
    try:
        target = host_file(inst, disc_path)
        spoilt = SPOILINGS[spoiling](target.read_bytes(), disc_path)
        if spoilt is None:
            return None
        target.unlink()  # a link to the pristine copy: a file of its own instead
        target.write_bytes(spoilt)
        frames = args.area_frames if boot == "area" else args.cave_frames
        text, status, hung, _ = play(inst, out, name, boot, frames, args.timeout)
        if (inst / "zibbet2_crash.log").exists() and CRASH_LINE not in text:
            text += "\n" + CRASH_LINE + " written\n"
        return classify(text, status, hung, disc_path, baseline), name, status
    finally:
        shutil.rmtree(inst, ignore_errors=True)


def baseline_run(args, out, pristine, boot):
    inst = out / "inst" / ("baseline-" + boot)
    copy_installation(pristine, inst)
    frames = args.area_frames if boot == "area" else args.cave_frames
    text, status, hung, disc = play(inst, out, "baseline-" + boot, boot, frames, args.timeout)
    shutil.rmtree(inst, ignore_errors=True)
    (out / "runs" / ("baseline-" + boot + ".files")).write_text("\n".join(opened_files(disc)) + "\n")
    if hung or status != 0 or QUIT_LINE not in text:
        sys.exit("spoil_run: the unspoilt %s boot did not play its frames (see runs/baseline-%s.out)" % (boot, boot))
    return set(text.splitlines()), opened_files(disc)


def wanted(args, disc_path):
    if args.only and args.only not in disc_path:
        return False
    return not any(disc_path.lower().endswith("." + e) for e in args.skip_ext)


def table(results):
    spoilings = [s for s in SPOILINGS if any(r[2] == s for r in results)]
    lines = ["%-16s" % "outcome" + "".join("%9s" % s for s in spoilings) + "%9s" % "all"]
    for outcome in OUTCOMES:
        row = [sum(1 for r in results if r[2] == s and r[3] == outcome) for s in spoilings]
        lines.append("%-16s" % outcome + "".join("%9d" % n for n in row) + "%9d" % sum(row))
    lines.append("%-16s" % "runs" + "".join("%9d" % sum(1 for r in results if r[2] == s) for s in spoilings) +
                 "%9d" % len(results))
    lines.append("")
    for r in sorted(results, key=lambda r: (OUTCOMES.index(r[3]), r[1], r[2])):
        if r[3] not in ("stop, told", "goes on, named", "silent"):
            lines.append("%-15s %-5s %-8s %s  (runs/%s.out)" % (r[3], r[0], r[2], r[1], r[4]))
    return "\n".join(lines) + "\n"


# The table again from an earlier run's lines (<out>/results.tsv and
# <out>/runs), with this version's classes.
def reclassify(out):
    baselines = {b: set((out / "runs" / ("baseline-%s.out" % b)).read_text().splitlines()) for b in BOOTS}
    results = []
    for line in (out / "results.tsv").read_text().splitlines():
        boot, spoiling, disc_path, name, status = line.split("\t")
        text = (out / "runs" / (name + ".out")).read_text()
        hung = status == "hang"
        code = None if hung else int(status)
        results.append((boot, disc_path, spoiling, classify(text, code, hung, disc_path, baselines[boot]), name))
    return results


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--tree", default=str(ROOT / "build/asan"))
    p.add_argument("--out", default=None, help="the work folder (default: a new temporary one)")
    p.add_argument("--jobs", type=int, default=3)
    p.add_argument("--only", default="", help="only disc paths holding this text")
    p.add_argument("--skip-ext", default="", help="comma list of file suffixes left unspoilt")
    p.add_argument("--spoilings", default=",".join(SPOILINGS))
    p.add_argument("--area-frames", type=int, default=1500)
    p.add_argument("--cave-frames", type=int, default=1200)
    p.add_argument("--timeout", type=int, default=300)
    p.add_argument("--reclassify", action="store_true", help="only the table again, from --out's earlier runs")
    args = p.parse_args()
    args.skip_ext = [e for e in args.skip_ext.split(",") if e]
    tree = Path(args.tree).resolve()
    out = Path(args.out).resolve() if args.out else Path(tempfile.mkdtemp(prefix="spoil_run."))
    if args.reclassify:
        report = table(reclassify(out))
        (out / "table.txt").write_text(report)
        print(report, end="")
        return
    for sub in ("runs", "inst", "data", "home", "dump", "saves"):
        (out / sub).mkdir(parents=True, exist_ok=True)
    pristine = out / "pristine"
    if not pristine.exists():
        install(tree, out)
    jobs = []
    for boot in BOOTS:
        baseline, files = baseline_run(args, out, pristine, boot)
        for disc_path in files:
            if not wanted(args, disc_path) or not host_file(pristine, disc_path).is_file():
                continue
            for spoiling in args.spoilings.split(","):
                jobs.append((boot, disc_path, spoiling, baseline))
    print("spoil_run: %d runs in %s" % (len(jobs), out), flush=True)
    results = []
    listing = (out / "results.tsv").open("w")
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(one_run, args, out, pristine, b, d, s, base): (b, d, s) for b, d, s, base in jobs}
        for n, f in enumerate(concurrent.futures.as_completed(futures), 1):
            boot, disc_path, spoiling = futures[f]
            got = f.result()
            if got is None:
                continue
            results.append((boot, disc_path, spoiling, got[0], got[1]))
            status = "hang" if got[0] == "hang" else str(got[2])
            listing.write("\t".join((boot, spoiling, disc_path, got[1], status)) + "\n")
            listing.flush()
            print("[%d/%d] %-15s %s %s %s" % (n, len(jobs), got[0], boot, spoiling, disc_path), flush=True)
    listing.close()
    report = table(results)
    (out / "table.txt").write_text(report)
    print(report, end="")


if __name__ == "__main__":
    main()
