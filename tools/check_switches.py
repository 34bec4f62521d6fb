#!/usr/bin/env python3
"""Checks that docs/switches.md lists every switch the programs read. Run by
./check.

A switch is an environment variable named ZIBBET*_..., SAPPHEL*_... or
BRIMWATER*_.... The sources of the programs (pc_port/, src/, launcher/,
include/) name each one they read as a string literal, whatever reads it
(getenv, SDL_getenv, PcEnvSwitch, PcEnvValue, pc_env_switch_now, a table of
names), so every such literal counts: adjacent literals are joined first, and
comments are left out. A literal that ends in "_" is a prefix (the code reads
every variable that starts with it) and must be listed as `PREFIX*`.

The page lists a switch by its name in backquotes in the first cell of a table
row; one cell may hold several names. Each literal the page does not list
fails with file:line. A listed name that no source reads is only reported:
the page may list a switch that a branch about to land adds.

  tools/check_switches.py [root]      exit status 1 on any unlisted switch
"""

import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SOURCE_EXT = (".cpp", ".h", ".c", ".hpp", ".cc", ".inc")
PRODUCT_TOPS = ("pc_port", "src", "launcher", "include")
PAGE = "docs/switches.md"
SWITCH_NAME = re.compile(r"(?:ZIBBET|SAPPHEL|BRIMWATER)[A-Z0-9]*_[A-Z0-9_]*")
LISTED_NAME = re.compile(r"`(" + SWITCH_NAME.pattern + r"\*?)`")


def rel(path):
    return os.path.relpath(path, ROOT).replace(os.sep, "/")


def walk_sources():
    for top in PRODUCT_TOPS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for f in sorted(filenames):
                if f.endswith(SOURCE_EXT):
                    yield os.path.join(dirpath, f)


# ---- the sources: string literals, comments left out -------------------------

RAW_START = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')
PLAIN_START = re.compile(r'(?:u8|u|U|L)?"')
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'"}


def read_plain(text, at):
    """The contents of the literal whose opening quote ends just before `at`,
    and the position after its closing quote."""
    out = []
    while at < len(text):
        c = text[at]
        if c == '"':
            return "".join(out), at + 1
        if c == "\\" and at + 1 < len(text):
            out.append(ESCAPES.get(text[at + 1], "\\" + text[at + 1]))
            at += 2
            continue
        if c == "\n":  # an unterminated literal: stop at the line's end
            return "".join(out), at
        out.append(c)
        at += 1
    return "".join(out), at


def in_number(text, at):
    """The quote at `at` follows the digits of a number (1'000, 0xFF'FF)."""
    start = at
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] == "_"):
        start -= 1
    return start < at and text[start].isdigit()


def literals(text):
    """(line, contents) of each string literal, adjacent ones joined."""
    found = []
    at, line = 0, 1
    joining = None  # (line, parts) of the literal run being read
    while at < len(text):
        c = text[at]
        if text.startswith("//", at):
            end = text.find("\n", at)
            at = len(text) if end < 0 else end
            continue
        if text.startswith("/*", at):
            end = text.find("*/", at + 2)
            end = len(text) if end < 0 else end + 2
            line += text.count("\n", at, end)
            at = end
            continue
        # A prefixed literal starts a token; a bare quote always starts one.
        starts_token = at == 0 or not (text[at - 1].isalnum() or text[at - 1] == "_")
        raw = RAW_START.match(text, at) if c in "uULR" and starts_token else None
        plain = PLAIN_START.match(text, at) if c == '"' or (c in "uUL" and starts_token) else None
        if raw:
            close = ")" + raw.group(1) + '"'
            end = text.find(close, raw.end())
            end = len(text) if end < 0 else end
            contents = text[raw.end():end]
            joining = joining or (line, [])
            joining[1].append(contents)
            line += text.count("\n", at, end)
            at = end + len(close)
            continue
        if plain:
            contents, end = read_plain(text, plain.end())
            joining = joining or (line, [])
            joining[1].append(contents)
            line += text.count("\n", at, end)
            at = end
            continue
        if c == "'" and in_number(text, at):
            at += 1  # a digit separator
            continue
        if c == "'":
            end = at + 1
            while end < len(text) and text[end] not in "'\n":
                end += 2 if text[end] == "\\" else 1
            at = end + 1
            continue
        if not c.isspace() and joining:
            found.append((joining[0], "".join(joining[1])))
            joining = None
        if c == "\n":
            line += 1
        at += 1
    if joining:
        found.append((joining[0], "".join(joining[1])))
    return found


def switches_read():
    """name -> [(path, line)] of every switch name a product source holds."""
    read = {}
    for path in walk_sources():
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, contents in literals(text):
            if SWITCH_NAME.fullmatch(contents):
                read.setdefault(contents, []).append((rel(path), line))
    return read


# ---- the page ----------------------------------------------------------------


def switches_listed():
    listed = set()
    if not os.path.isfile(os.path.join(ROOT, PAGE)):
        return listed
    with open(os.path.join(ROOT, PAGE), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("|"):
                continue
            cells = line.strip().strip("|").split("|")
            listed.update(LISTED_NAME.findall(cells[0]))
    return listed


def main():
    read = switches_read()
    listed = switches_listed()
    findings = []
    for name in sorted(read):
        wanted = name + "*" if name.endswith("_") else name
        if wanted not in listed:
            for path, line in read[name]:
                findings.append(f"{path}:{line}: reads the switch {wanted}, which {PAGE} does not list")
    read_names = {n + "*" if n.endswith("_") else n for n in read}
    for name in sorted(listed - read_names):
        print(f"check_switches: {PAGE} lists {name}, which no source of the programs reads", file=sys.stderr)
    for line in findings:
        print(line)
    if findings:
        print(f"check_switches: {len(findings)} unlisted switch reading(s); add each to {PAGE}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
