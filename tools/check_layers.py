#!/usr/bin/env python3
"""Checks the tree's module structure without building it. Run by ./check.

Every #include of a module is mapped to the module that owns the header (a
file in a subject subfolder of a module belongs to that module: the nearest
folder above it with a CMakeLists.txt), and each of these fails with file:line:
  - an include of a higher layer (the layers and the owners of the headers
    under include/ are the two tables of docs/layout.md);
  - an include of a module that the including module's CMakeLists.txt does not
    name as a dependency (`<name>_api` names module <name> too); a test,
    benchmark or fuzz folder may include whatever its programs link;
  - an include of another module's private folder (src/<module>/...);
  - a cycle among the modules' declared dependencies;
  - a hooks header without exactly one providing module (PROVIDES) or without
    its fake in tests/support/fakes/, and a provider that never includes the
    hooks header it names;
  - a file of a folder that must not call a module (CLOSED_REACHES) including
    a hooks header that module provides, unless the file is one of those
    still waiting for its calls to move, and a waiting file that no longer
    does (it comes off the list).

  tools/check_layers.py [root]      exit status 1 on any finding
"""

import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SOURCE_EXT = (".cpp", ".h", ".c", ".hpp", ".cc", ".inc")
MODULE_TOPS = ("pc_port", "src", "launcher")
TEST_TOPS = ("tests", "bench")
FAKES = "tests/support/fakes"
LAYOUT = "docs/layout.md"

findings = []


def finding(path, line, text):
    findings.append(f"{path}:{line}: {text}")


def rel(path):
    return os.path.relpath(path, ROOT).replace(os.sep, "/")


def walk_files(top, exts):
    for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
        for f in sorted(filenames):
            if f.endswith(exts):
                yield rel(os.path.join(dirpath, f))


# ---- docs/layout.md: the layer table and the include/ owner table ----------


def read_table(heading):
    """Rows (line number, cells) of the first table after `## <heading>`."""
    rows, inside, seen_table = [], False, False
    with open(os.path.join(ROOT, LAYOUT), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("## "):
                if inside:
                    break
                inside = line[3:].strip() == heading
                continue
            if not inside:
                continue
            if line.startswith("|"):
                seen_table = True
                cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
                if cells and not set(cells[0]) <= set("-: "):
                    rows.append((number, cells))
            elif seen_table:
                break
    if not rows:
        finding(LAYOUT, 1, f'no table under "## {heading}"')
    return rows[1:]  # the header row goes


def pattern_regex(pattern):
    """`*` is any run within one path segment, `<M>` one whole segment."""
    out = ""
    for part in re.split(r"(\*|<M>)", pattern):
        out += "[^/]*" if part == "*" else "(?P<M>[^/]+)" if part == "<M>" else re.escape(part)
    return re.compile(out + ("" if pattern.endswith("/") else "$"))


LAYERS = []  # (rank, name, [(wildcard?, regex) of module folders]); rank None: apart
for number, cells in read_table("Layers"):
    if len(cells) < 3:
        finding(LAYOUT, number, "a layer row needs: rank | layer | module folders")
        continue
    rank = None if cells[0] == "apart" else int(cells[0])
    folders = [p.strip().strip("`") for p in cells[2].split(",") if p.strip()]
    LAYERS.append((rank, cells[1], [("*" in p or "<M>" in p, pattern_regex(p)) for p in folders]))

INCLUDE_OWNERS = []  # (specificity, regex, owner template)
for number, cells in read_table("Headers under include/"):
    if len(cells) < 2:
        finding(LAYOUT, number, "an owner row needs: headers | module")
        continue
    INCLUDE_OWNERS.append((len(cells[0].replace("*", "")), pattern_regex(cells[0]), cells[1]))
INCLUDE_OWNERS.sort(key=lambda r: -r[0])


def layer_of(folder):
    """(rank, layer name); a folder named as it is wins over a pattern, so
    pc_port/gx is the host although pc_port/* is the feature layer."""
    for want_wildcard in (False, True):
        for rank, name, regexes in LAYERS:
            if any(w == want_wildcard and r.fullmatch(folder) for w, r in regexes):
                return rank, name
    return False, None


# ---- CMake: modules, targets and their declared dependencies ---------------

TOKEN = re.compile(r'"(?:[^"\\]|\\.)*"|\[\[.*?\]\]|[^\s()"#]+|\(|\)|#[^\n]*', re.S)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}


def cmake_commands(path):
    """(command, [(arg, line)], line) of a CMake file; ${VAR} of set() expanded."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        text = f.read()
    variables, commands = {}, []
    tokens = []
    for m in TOKEN.finditer(text):
        t = m.group(0)
        if t.startswith("#"):
            continue
        tokens.append((t, text.count("\n", 0, m.start()) + 1))
    i = 0
    while i < len(tokens):
        name, line = tokens[i]
        if i + 1 < len(tokens) and tokens[i + 1][0] == "(":
            depth, j, args = 1, i + 2, []
            while j < len(tokens) and depth:
                t, tl = tokens[j]
                depth += t == "("
                depth -= t == ")"
                if depth:
                    args.append((t.strip('"'), tl))
                j += 1
            expanded = []
            for a, al in args:
                m = re.fullmatch(r"\$\{(\w+)\}", a)
                if m:
                    expanded += [(v, al) for v in variables.get(m.group(1), [])]
                else:
                    expanded.append((a, al))
            if name.lower() == "set" and expanded:
                variables[expanded[0][0]] = [a for a, _ in expanded[1:]]
            commands.append((name.lower(), expanded, line))
            i = j
        else:
            i += 1
    return commands


def keyword_lists(args, keywords):
    """The values after each keyword of a cmake_parse_arguments-style call."""
    out, current = {}, None
    for a, line in args[1:]:
        if a in keywords:
            current = a
            out.setdefault(a, [])
        elif current:
            out[current].append((a, line))
    return out


class Module:
    def __init__(self, folder):
        self.folder = folder
        self.cmake = folder + "/CMakeLists.txt" if folder else "CMakeLists.txt"
        self.targets = []
        self.deps = []  # (item, line)
        self.provides = []  # (hooks header, line)
        self.links_everything = False
        rank, name = layer_of(folder)
        self.rank, self.layer = rank, name


modules = {}  # folder -> Module
for top in MODULE_TOPS:
    for path in walk_files(top, ("CMakeLists.txt",)):
        folder = os.path.dirname(path)
        modules[folder] = Module(folder)

target_module = {}  # target name -> module folder
for folder, mod in modules.items():
    if mod.rank is False:
        finding(mod.cmake, 1, f"module {folder} has no layer in the layer table of {LAYOUT}")
    for cmd, args, line in cmake_commands(mod.cmake):
        if cmd in ("zb_module", "add_library", "add_executable") and args:
            mod.targets.append(args[0][0])
            target_module[args[0][0]] = folder
        if cmd == "zb_module" and args:
            lists = keyword_lists(args, {"DEPS", "PRIVATE_DEPS", "PROVIDES"})
            mod.deps += lists.get("DEPS", []) + lists.get("PRIVATE_DEPS", [])
            mod.provides += lists.get("PROVIDES", [])
        elif cmd == "target_link_libraries" and args:
            mod.deps += [(a, l) for a, l in args[1:] if a not in KEYWORDS]

# The game program links every game module (zb_link_game_program).
for cmd, args, line in cmake_commands("CMakeLists.txt"):
    if cmd == "zb_link_game_program" and args and args[0][0] in target_module:
        modules[target_module[args[0][0]]].links_everything = True

providers = sorted(f for f, m in modules.items() if m.provides)


def modules_of_item(item):
    """The module folders a link item names (a target, <name>_api, a group)."""
    m = re.fullmatch(r"\$<LINK_LIBRARY:[^,>]+,(.*)>", item)
    if m:
        return set().union(*(modules_of_item(x) for x in m.group(1).split(",")))
    if item == "hook_providers":
        return set(providers)
    if item in target_module:
        return {target_module[item]}
    if item.endswith("_api") and item[:-4] in target_module:
        return {target_module[item[:-4]]}
    return set()


_declared_cache = {}


def declared(mod):
    if mod.folder not in _declared_cache:
        _declared_cache[mod.folder] = _declared(mod)
    return _declared_cache[mod.folder]


def _declared(mod):
    if mod.links_everything:
        return {f for f in modules if f.startswith(("pc_port/", "src/"))}
    out = set()
    for item, _ in mod.deps:
        out |= modules_of_item(item)
    return out


def closure(folders):
    seen, stack = set(), list(folders)
    while stack:
        f = stack.pop()
        if f in seen:
            continue
        seen.add(f)
        stack += declared(modules[f])
    return seen


# ---- test, benchmark and fuzz folders: what their programs link -----------

linked_by_folder = {}  # tests/... or bench/... folder -> module folders linked
for top in TEST_TOPS:
    for path in walk_files(top, ("CMakeLists.txt",)):
        folder = os.path.dirname(path)
        items = set()
        for cmd, args, line in cmake_commands(path):
            if cmd in ("zb_test", "zb_bench"):
                items |= {a for a, _ in keyword_lists(args, {"LIBS", "SOURCES", "ENV"}).get("LIBS", [])}
            elif cmd == "target_link_libraries" and args:
                items |= {a for a, _ in args[1:] if a not in KEYWORDS}
            elif cmd == "zb_link_game_program":
                items |= {t for t, f in target_module.items() if f.startswith(("pc_port/", "src/"))}
        linked_by_folder[folder] = closure(set().union(*(modules_of_item(i) for i in items)) if items else set())

fuzz_targets = "tests/fuzz/targets.cmake"
if os.path.exists(os.path.join(ROOT, fuzz_targets)):
    for cmd, args, line in cmake_commands(fuzz_targets):
        if cmd == "zb_fuzz_target" and args:
            libs = keyword_lists(args, {"LIBS", "SOURCES", "RUN_SECONDS"}).get("LIBS", [])
            folders = set().union(*(modules_of_item(a) for a, _ in libs)) if libs else set()
            linked_by_folder["tests/fuzz/" + args[0][0]] = closure(folders)


# ---- owners of files ---------------------------------------------------------


def include_owner(path):
    for _, regex, owner in INCLUDE_OWNERS:
        m = regex.match(path)
        if m:
            return owner.replace("<M>", m.groupdict().get("M") or "")
    return None


def owner_of(path):
    """('module', folder), ('test', folder) or (None, None)."""
    if path.startswith("include/"):
        owner = include_owner(path)
        return ("module", owner) if owner else ("unowned", None)
    if path.startswith(TEST_TOPS):
        if path.startswith("tests/support/"):
            return ("support", "tests/support")
        folder = os.path.dirname(path)
        while folder and folder not in linked_by_folder:
            folder = os.path.dirname(folder)
        return ("test", folder or os.path.dirname(path))
    # A module is its folder with its subject subfolders: a file belongs to the
    # nearest folder above it that has a CMakeLists.txt (cmake/modules.cmake
    # collects a module's sources the same way).
    folder = os.path.dirname(path)
    while folder:
        if folder in modules:
            return ("module", folder)
        folder = os.path.dirname(folder)
    return (None, None)


# ---- the includes ------------------------------------------------------------

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
exists_cache = {}


def exists(path):
    if path not in exists_cache:
        exists_cache[path] = os.path.isfile(os.path.join(ROOT, path))
    return exists_cache[path]


def resolve(including, quote, name):
    candidates = []
    if quote == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(including), name)))
    candidates += [os.path.normpath(name), os.path.normpath("include/" + name)]
    for c in candidates:
        c = c.replace(os.sep, "/")
        if not c.startswith("..") and exists(c):
            return c
    return None


def describe(folder):
    mod = modules.get(folder)
    return f"{folder} ({mod.layer})" if mod and mod.layer else folder


includes_of_module = {}  # module folder -> set of headers its files include
files = []
for top in MODULE_TOPS + TEST_TOPS + ("include",):
    files += walk_files(top, SOURCE_EXT)

for path in files:
    kind, owner = owner_of(path)
    if kind == "unowned":
        finding(path, 1, f"header under include/ without an owner: add a row to the table of {LAYOUT}")
        continue
    if kind in (None, "support"):
        continue
    if kind == "module" and owner not in modules:
        finding(path, 1, f"the owner {owner} named in {LAYOUT} is not a module folder")
        continue
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        header = resolve(path, m.group(1), m.group(2))
        if not header:
            continue  # a system or generated header
        if kind == "module":
            includes_of_module.setdefault(owner, set()).add(header)
        hkind, howner = owner_of(header)
        if hkind in (None, "support", "test", "unowned") or howner == owner:
            continue
        if howner not in modules:
            continue  # reported where the header itself is checked
        target = modules[howner]
        if kind == "test":
            if howner not in linked_by_folder.get(owner, set()):
                finding(path, line, f'include of "{m.group(2)}" from module {howner}, which no program of {owner} links')
            continue
        mod = modules[owner]
        if header.startswith("src/"):
            finding(path, line, f'include of "{m.group(2)}": the folder of {howner} is private to it; '
                                "its public headers live under include/")
        if mod.rank is None or target.rank is None:
            if (mod.rank is None) != (target.rank is None) and not (mod.rank is None and howner == "pc_port/platform"):
                finding(path, line, f'include of "{m.group(2)}" from {describe(howner)}: the launcher shares '
                                    "only pc_port/platform with the game")
                continue
        elif mod.rank is not False and target.rank is not False and target.rank > mod.rank:
            finding(path, line, f'upward include of "{m.group(2)}" from {describe(howner)} in {describe(owner)}; '
                                "a lower module asks a higher one through a hooks header")
            continue
        if howner not in declared(mod):
            names = "/".join(target.targets[:1]) or howner
            finding(path, line, f'include of "{m.group(2)}" from module {howner}, which {mod.cmake} '
                                f"does not declare (DEPS {names} or {names}_api)")


# ---- cycles among declared dependencies --------------------------------------


def edge_line(mod, dep_folder):
    for item, line in mod.deps:
        if dep_folder in modules_of_item(item):
            return line
    return 1


graph = {f: sorted(declared(m) - {f}) for f, m in modules.items() if not m.links_everything}
state, stack, reported = {}, [], set()


def visit(f):
    state[f] = 1
    stack.append(f)
    for d in graph.get(f, []):
        if state.get(d) == 1:
            cycle = stack[stack.index(d):] + [d]
            key = frozenset(cycle)
            if key not in reported:
                reported.add(key)
                first = modules[cycle[0]]
                finding(first.cmake, edge_line(first, cycle[1]), "dependency cycle: " + " -> ".join(cycle))
        elif not state.get(d):
            visit(d)
    stack.pop()
    state[f] = 2


sys.setrecursionlimit(10000)
for f in sorted(graph):
    if not state.get(f):
        visit(f)


# ---- hooks headers, their providers and their fakes --------------------------

hooks_headers = [p for p in files if re.search(r"(^|/)hooks/[^/]+\.h$", p) and not p.startswith(TEST_TOPS)]
provided_by = {}
for folder in providers:
    mod = modules[folder]
    for header, line in mod.provides:
        provided_by.setdefault(header, []).append(folder)
        if header not in hooks_headers:
            finding(mod.cmake, line, f"PROVIDES {header}, which is not a hooks header (<module>/hooks/<provider>.h)")
        elif header not in includes_of_module.get(folder, set()):
            finding(mod.cmake, line, f"PROVIDES {header}, but no source of {folder} includes it")
for header in hooks_headers:
    who = provided_by.get(header, [])
    if len(who) != 1:
        text = "no module says PROVIDES " + header if not who else "more than one provider: " + ", ".join(who)
        finding(header, 1, text)
    fake = FAKES + "/" + header[:-2] + ".cpp"
    if not exists(fake):
        finding(header, 1, f"hooks header without its fake {fake}")
for fake in files:
    if fake.startswith(FAKES + "/") and "/hooks/" in fake and fake.endswith(".cpp"):
        # A part of a header's fake kept apart (<header>_<part>.cpp) fakes the
        # same header.
        stem = fake[len(FAKES) + 1:-4]
        part_of = stem.rsplit("_", 1)[0] if "_" in stem.rsplit("/", 1)[-1] else stem
        if stem + ".h" not in hooks_headers and part_of + ".h" not in hooks_headers:
            finding(fake, 1, "fake of a hooks header that does not exist")


# ---- reaches that once closed a circle of calls ------------------------------

# (folder of the callers, the module they must not call through its hooks
# headers, the files that still do until their calls move). The audio mixer
# called the VR audio layer per voice, and the game called the developer
# automation every frame; the lists only shrink.
CLOSED_REACHES = [
    ("pc_port/bramlow_stubs/", "pc_port/vr_audio", set()),
    ("src/", "pc_port/automation", set()),
]


def hooks_included(path):
    """(line, header) of each hooks header a file includes."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        header = resolve(path, m.group(1), m.group(2))
        if header in provided_by:
            yield text.count("\n", 0, m.start()) + 1, header


for callers, callee, waiting in CLOSED_REACHES:
    reaching = set()
    for path in files:
        if not path.startswith(callers):
            continue
        for line, header in hooks_included(path):
            if callee not in provided_by[header]:
                continue
            reaching.add(path)
            if path not in waiting:
                finding(path, line, f'include of "{header}": {callers} does not call {callee}; '
                                    "let the caller be told what it needs (a table it is handed, a value pushed down)")
    for path in sorted(waiting - reaching):
        finding("tools/check_layers.py", 1, f"{path} no longer calls {callee}: take it off CLOSED_REACHES")

for line in findings:
    print(line)
if findings:
    print(f"check_layers: {len(findings)} finding(s); the layers and include/ owners are in {LAYOUT}", file=sys.stderr)
    sys.exit(1)
