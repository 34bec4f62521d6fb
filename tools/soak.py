#!/usr/bin/env python3
"""A long run of the test boot on the sample disc under the sanitizers.

The developer's own check before landing (never CI): the game, built in a
sanitizer tree, boots a cave floor of the sample disc, takes its geyser back
to the surface and then plays for the run's length on a seeded random pad
script (walking, plucking and throwing, whistling, pausing, the F1 menu).
It passes when the run ends by its frame count with no sanitizer report, no
"cannot free" line from a solid heap, no panic, and the heaps' free space at
its end within 1 % of the same figures after its first minute.

    tools/soak.py [--tree build/asan] [--minutes 20] [--seed 1]

The sample disc's installation is the end-to-end tests' own: when the tree
has none yet, one short end-to-end case makes it.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FPS = 60
# The cave floor's geyser question and the cave result, as the end-to-end
# geyser case presses them; the random play starts once the surface is up.
GEYSER_PRESSES = [(900, "A"), (1150, "U"), (1220, "A"), (1700, "A"), (2100, "A")]
RANDOM_FROM = 2700
HEAP_EVERY = FPS * 60
# One environment string must stay below the kernel's 128 KiB.
SCRIPT_LIMIT = 120000
INSTALL_CASE = "SampleDiscAutopilot.AnUnknownTourEndsAndTheQuitSwitchClosesTheGame"
COURSE_IN_SCENE = "assets/user/Dorrit/movie/s00_coursein/demo.szs"
REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "PANIC", "cannot free")


def pad_script(rng, frames, cave):
    """The geyser's presses, then random bouts of play: each bout one deed."""
    entries = [f"{frame}:{keys}" for frame, keys in GEYSER_PRESSES] if cave else []
    frame = RANDOM_FROM
    while frame < frames:
        deed = rng.choice(["walk", "walk", "walk", "pluck", "throw", "whistle", "pause"])
        if deed == "walk":
            way = rng.choice(["<", ">", "U", "D", "U<", "U>", "D<", "D>"])
            for _ in range(rng.randint(10, 40)):
                entries.append(f"{frame}:{way}")
                frame += 6
        elif deed in ("pluck", "throw"):
            for _ in range(rng.randint(1, 6)):
                entries.append(f"{frame}:A")
                frame += rng.randint(20, 40)
        elif deed == "whistle":
            for _ in range(rng.randint(5, 20)):
                entries.append(f"{frame}:B")
                frame += 6
        else:
            entries.append(f"{frame}:S")
            frame += rng.randint(90, 240)
            entries.append(f"{frame}:S")
            frame += 60
        frame += rng.randint(10, 120)
    script = ",".join(entries)
    while len(script) > SCRIPT_LIMIT:
        entries = entries[: len(entries) * 9 // 10]
        script = ",".join(entries)
    return script


def f1_script(rng, seconds):
    """The F1 menu opened now and then, moved about and closed again."""
    items = []
    at = 60.0
    while at < seconds - 30:
        items.append(f"{at:.1f}:open")
        for _ in range(rng.randint(1, 4)):
            at += 0.5
            items.append(f"{at:.1f}:{rng.choice(['up', 'down'])}")
        at += 1.0
        items.append(f"{at:.1f}:close")
        at += rng.uniform(60, 180)
    return ",".join(items)


def installation(tree):
    root = os.path.join(tree, "e2e", "installations")
    made = [n for n in os.listdir(root) if n.endswith(".made")] if os.path.isdir(root) else []
    if not made:
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", ZIBBET_TEST_HIDDEN="1")
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset",
                        os.path.join(tree, "tests", "e2e", "test_e2e"), f"--gtest_filter={INSTALL_CASE}"],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        made = [n for n in os.listdir(root) if n.endswith(".made")]
    return os.path.join(root, made[0][: -len(".made")])


def heap_figures(out):
    """(retrace, system free, current free) of each "[HEAP] retrace" line."""
    pattern = re.compile(r"\[HEAP\] retrace (\d+)\s+system free=(-?\d+) max=-?\d+\s+current=\S+ free=(-?\d+)")
    return [tuple(int(g) for g in m.groups()) for m in pattern.finditer(out)]


def within(first, last, share):
    return abs(last - first) <= abs(first) * share


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tree", default=os.path.join(ROOT, "build", "asan"))
    parser.add_argument("--minutes", type=float, default=20.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="a folder for the run's output")
    parser.add_argument("--surface-only", action="store_true",
                        help="boot the first area and play there, without the cave and its geyser")
    args = parser.parse_args()

    frames = int(args.minutes * 60 * FPS)
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="zibbet-soak-")
    inst = os.path.join(work, "game")
    shutil.copytree(installation(args.tree), inst)
    for folder, _, files in os.walk(inst):
        for name in files:
            os.chmod(os.path.join(folder, name), 0o755)
    # The course-in scene ends at once, as on a disc without its script.
    if os.path.exists(os.path.join(inst, COURSE_IN_SCENE)):
        os.remove(os.path.join(inst, COURSE_IN_SCENE))
    env = {k: v for k, v in os.environ.items() if k not in ("SAPPHEL_EXECUTABLE_PATH", "ZIBBET_EXECUTABLE_PATH")}
    env.update({
        "ZIBBET_TEST_HIDDEN": "1", "SDL_AUDIODRIVER": "dummy", "SAPPHEL_OFFLINE": "1",
        "SAPPHEL_LAUNCHER_TEST_DATA_DIR": os.path.join(work, "data"), "SAPPHEL_SAVE_DIR": os.path.join(work, "save"),
        "HOME": os.path.join(work, "home"), "ZIBBET_FPS": "0", "ZIBBET_AUDIO_FRAME_CLOCK": "1",
        "ZIBBET_TEST_SEED": str(args.seed), "ZIBBET_TEST_FRAMES": str(frames), "ZIBBET_RENDER_SCALE": "0.3333",
        "ZIBBET_HEAP_DEBUG": str(HEAP_EVERY), "LP_NUM_THREADS": "1",
        "BRIMWATER_BOOT_SPROUTS": "4",
        "ZIBBET_INPUT_SCRIPT": pad_script(rng, frames, not args.surface_only),
        "ZIBBET_F1_TEST": f1_script(rng, args.minutes * 60),
        "ASAN_OPTIONS": "detect_leaks=1", "UBSAN_OPTIONS": "print_stacktrace=1",
    })
    if args.surface_only:
        env["BRIMWATER_BOOT"] = "0"
    else:
        env.update({"BRIMWATER_BOOT": "10", "BRIMWATER_FLOOR": "2", "BRIMWATER_WARP": "geyser"})
    run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset",
                          os.path.join(inst, "ProjectBrimwater2"), "--play"],
                         env=env, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         errors="replace")
    out = run.stdout
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        with open(os.path.join(args.keep, "soak-out.txt"), "w") as f:
            f.write(out)
    failures = []
    if run.returncode != 0:
        failures.append(f"the game ended with status {run.returncode}")
    if f"ZIBBET_TEST_FRAMES: {frames} frames shown" not in out:
        failures.append("the run did not reach its last frame")
    for report in REPORTS:
        count = out.count(report)
        if count:
            failures.append(f"{count} line(s) with \"{report}\"")
    figures = heap_figures(out)
    if len(figures) < 2:
        failures.append("fewer than two heap figures")
    else:
        first, last = figures[0], figures[-1]
        print(f"soak: {frames} frames ({args.minutes:g} min of play), seed {args.seed}")
        print(f"soak: after the first minute (retrace {first[0]}): system free {first[1]}, current free {first[2]}")
        print(f"soak: at the end (retrace {last[0]}): system free {last[1]}, current free {last[2]}")
        for name, a, b in (("system", first[1], last[1]), ("current", first[2], last[2])):
            if not within(a, b, 0.01):
                failures.append(f"the {name} heap's free space moved from {a} to {b}")
    for failure in failures:
        print(f"soak: FAIL: {failure}")
    if not failures:
        print("soak: clean")
        shutil.rmtree(work, ignore_errors=True)
    else:
        print(f"soak: the run's folder is kept: {work}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
