#!/usr/bin/env python3
"""The randomizer's numbers worked out on their own, from the formats alone.

The seed text, the share code, the seeded streams, the cave layout seed,
the save block and the debt target are computed here without the game's
code, so the unit test of the run record (test_randomizer_record.cpp) pins
numbers it did not make itself.

    python3 -S tools/randomizer_numbers.py           prints every number
    python3 -S tools/randomizer_numbers.py --check T  fails unless the test
                                                      file T holds each one
"""
import sys

MASK64 = (1 << 64) - 1
FNV_BASIS = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3
ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"
BLANKS = b" \t\n\r\f\v"
HEX = b"0123456789abcdefABCDEF"
# The cave files in their catalog order (a cave's index is its place here).
CAVES = ["tutorial_1", "tutorial_2", "tutorial_3", "forest_1", "forest_2", "forest_3", "forest_4",
         "yakushima_1", "yakushima_2", "yakushima_3", "yakushima_4", "last_1", "last_2", "last_3"]
CAVE_LAYOUT_USE = 4


def splitmix(x):
    z = (x + 0x9E3779B97F4A7C15) & MASK64
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
    return z ^ (z >> 31)


def rotl(x, k):
    return ((x << k) | (x >> (64 - k))) & MASK64


class Stream:
    def __init__(self, seed, a, b, c, d):
        k1 = splitmix(seed) ^ (a << 32 | b)
        k2 = splitmix(k1) ^ (c << 32 | d)
        k3 = splitmix(k2) ^ 0x0003000000000000
        k4 = splitmix(k3)
        self.s0 = splitmix(k4)
        self.s1 = splitmix(self.s0)
        if self.s0 == 0 and self.s1 == 0:
            self.s1 = 1

    def next(self):
        result = (rotl((self.s0 * 5) & MASK64, 7) * 9) & MASK64
        t = self.s0 ^ self.s1
        self.s0 = rotl(self.s0, 24) ^ t ^ ((t << 16) & MASK64)
        self.s1 = rotl(t, 37)
        return result


def fnv1a(data):
    h = FNV_BASIS
    for byte in data:
        h = ((h ^ byte) * FNV_PRIME) & MASK64
    return h


def seed_of_text(data):
    if data == b"":
        return splitmix(FNV_BASIS)
    digits = [ch for ch in data if ch not in BLANKS and ch != ord("-")]
    if len(digits) == 16 and all(ch in HEX for ch in digits):
        return int(bytes(digits), 16)
    return splitmix(fnv1a(data))


def share_code(seed, flags):
    f = flags & 0xFFFF
    check = splitmix(seed ^ (f << 40) ^ 0x3000000000000000) & 0xFF
    value = 3 << 91 | f << 75 | seed << 11 | check << 3
    chars = "".join(ALPHABET[(value >> (5 * (18 - i))) & 31] for i in range(19))
    return "RND2-%s-%s-%s-%s" % (chars[0:5], chars[5:10], chars[10:15], chars[15:19])


def cave_layout_seed(seed, cave_file, floor):
    name = cave_file.rsplit("/", 1)[-1]
    if not name.endswith(".txt") or name[:-4] not in CAVES:
        return 0
    stream = Stream(seed, CAVE_LAYOUT_USE, CAVES.index(name[:-4]), floor, 0)
    return (stream.next() & 0xFFFFFFFF) | 1


def save_block(seed, flags, manifest):
    head = b"SRN2" + (1).to_bytes(4, "big") + flags.to_bytes(4, "big")
    head += (3).to_bytes(2, "big") + (1).to_bytes(2, "big")
    return head + seed.to_bytes(8, "big") + manifest.to_bytes(8, "big") + bytes(28)


def debt(flags, loaded):
    option = flags & 0xF000
    if option == 0:
        return loaded
    if flags & 0xC000:
        return 10100
    return {0x1000: 5000, 0x2000: 15000, 0x3000: 20000}[option]


def numbers():
    """Each number as the C++ test spells it."""
    out = []
    seed_texts = [b"0123-4567-89ab-CDEF", b" 0123 4567 89AB CDEF ", b"", b"0123456789abcde",
                  b"0123-4567-89ab-CDEG", b"0123456789abcdef0",
                  # bytes above 0x7f are neither blanks nor digits in any case
                  b"0123\xa04567-89ab-CDEF", b"0123\x854567-89ab-CDEF"]
    for text in seed_texts:
        out.append(("seed %r" % text, "0x%016xull" % seed_of_text(text)))
    for seed, flags in [(0x0123456789ABCDEF, 0x815), (0, 0), (MASK64, 0xFFFF)]:
        out.append(("code %016x %x" % (seed, flags), '"%s"' % share_code(seed, flags)))
    stream = Stream(1, 1, 2, 3, 4)
    for i in range(3):
        out.append(("stream 1/1,2,3,4 #%d" % i, "0x%016xull" % stream.next()))
    out.append(("cave tutorial_1 floor 1", "0x%08xu" % cave_layout_seed(0x0123456789ABCDEF, "tutorial_1.txt", 1)))
    head = save_block(0x0123456789ABCDEF, 0x12815, 0)[:24]
    out.append(("save block head", ", ".join("0x%02X" % b for b in head)))
    for flags in [0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0x7000, 0x8000, 0xC000, 0x0001]:
        out.append(("debt %04x" % flags, "{0x%04X, %d}" % (flags, debt(flags, 10000))))
    return out


def spelled_in(test_text, literal):
    """The test may write hex digits in either case and pad the table."""
    squeeze = lambda s: "".join(s.split()).lower()
    return squeeze(literal) in squeeze(test_text)


def main(argv):
    rows = numbers()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            test_text = f.read()
        missing = [(what, lit) for what, lit in rows if not spelled_in(test_text, lit)]
        for what, lit in missing:
            print("randomizer_numbers: %s (%s) is not in %s" % (what, lit, argv[2]))
        print("%d passed, %d failed" % (len(rows) - len(missing), len(missing)))
        return 1 if missing else 0
    for what, lit in rows:
        print("%-40s %s" % (what, lit))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
