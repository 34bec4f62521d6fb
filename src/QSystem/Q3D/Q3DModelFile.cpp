#include "QSystem/Q3D/Q3DModelFile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "pc_port/platform/bytes.h"

namespace {

// The conversion walks the file twice: a checking pass that reads every
// field it will need and changes nothing, and, only when that passed, the
// writing pass. Both read the file's own (big-endian) values: each block
// handler reads what it needs before it swaps anything of its block, and the
// block's tag and size are swapped last. Every swap of the writing pass is
// bounded again, so that no value read differently in the second pass (a
// corrupt file whose tables overlap) can take it outside the block.
struct VertexFormat {
    bool present;
    uint32_t count;
    uint32_t type;
};

constexpr uint32_t kAttrPos = 9, kAttrNrm = 10, kAttrClr0 = 11, kAttrClr1 = 12, kAttrTex0 = 13, kAttrTex7 = 20;
constexpr uint32_t kAttrNbt = 25, kAttrEnd = 255;
constexpr uint32_t kTypeS16 = 3, kTypeU16 = 2, kTypeF32 = 4;

struct Conv {
    uint8_t* file;
    uint32_t length;
    bool write = false;
    const char* fault = nullptr;
    uint32_t faultBlock = 0;
    uint32_t faultAt = 0;
    // The block being converted.
    uint8_t* blk = nullptr;
    uint32_t blkSize = 0;
    uint32_t blkTag = 0;
    uint32_t blkStart = 0;
    // The VTX1 format list as the file gives it, for the shape lists.
    VertexFormat format[26] = {};
};

constexpr bool kSwap = std::endian::native == std::endian::little;

bool fail(Conv& c, const char* what, uint32_t at) {
    if (!c.fault) {
        c.fault = what;
        c.faultBlock = c.blkTag;
        c.faultAt = at;
    }
    return false;
}

bool fits(const Conv& c, uint64_t off, uint64_t bytes) { return off + bytes <= c.blkSize; }

// The checking pass refuses what does not fit; the writing pass only never
// goes outside.
bool need(Conv& c, uint64_t off, uint64_t bytes, const char* what) {
    if (fits(c, off, bytes)) return true;
    return fail(c, what, uint32_t(off));
}

uint16_t rd16(const Conv& c, uint32_t off) { return fits(c, off, 2) ? pcplat::read_be16(c.blk + off) : 0; }
uint32_t rd32(const Conv& c, uint32_t off) { return fits(c, off, 4) ? pcplat::read_be32(c.blk + off) : 0; }

void swap16(Conv& c, uint64_t off, uint64_t count) {
    if (!c.write || !kSwap || !fits(c, off, 2 * count)) return;
    for (uint8_t* p = c.blk + off; count--; p += 2) std::swap(p[0], p[1]);
}

void swap32(Conv& c, uint64_t off, uint64_t count) {
    if (!c.write || !kSwap || !fits(c, off, 4 * count)) return;
    uint8_t* p = c.blk + off;
    for (uint64_t i = 0; i < count; i++, p += 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = __builtin_bswap32(v);
        std::memcpy(p, &v, 4);
    }
}

// The header's table offsets, read once: `n` words from byte `first`.
struct Offsets {
    uint32_t v[30] = {};
    uint32_t n = 0;
};

Offsets readOffsets(Conv& c, uint32_t first, uint32_t n) {
    Offsets o;
    o.n = n;
    for (uint32_t i = 0; i < n; i++) o.v[i] = rd32(c, first + 4 * i);
    return o;
}

// Every non-zero offset must lie inside the block.
bool checkOffsets(Conv& c, const Offsets& o) {
    for (uint32_t i = 0; i < o.n; i++) {
        if (o.v[i] > c.blkSize) return fail(c, "a table offset lies outside its block", o.v[i]);
    }
    return true;
}

// Bytes from `off` to the nearest larger non-zero offset among `o`, or to the
// block's end.
uint32_t extent(const Conv& c, const Offsets& o, uint32_t off) {
    uint32_t stop = c.blkSize;
    for (uint32_t i = 0; i < o.n; i++) {
        if (o.v[i] > off && o.v[i] < stop) stop = o.v[i];
    }
    return off < stop ? stop - off : 0;
}

void swapOffsets(Conv& c, uint32_t first, const Offsets& o) {
    for (uint32_t i = 0; i < o.n; i++) {
        if (o.v[i]) swap32(c, first + 4 * i, 1);
    }
}

bool fixedHeader(Conv& c, uint32_t bytes) { return need(c, 0, bytes, "the block is shorter than its header"); }

// u16 count and padding, then count entries of a u16 key and a u16 offset.
bool nameTable(Conv& c, uint32_t off) {
    if (!off) return true;
    if (!need(c, off, 4, "a name table lies outside its block")) return false;
    uint16_t n = rd16(c, off);
    if (!need(c, off, 4 + 4 * uint64_t(n), "a name table's entries run past its block")) return false;
    swap16(c, off, 2 + 2 * uint64_t(n));
    return true;
}

// `count` records of `size` bytes from `off`, each converted by `one`.
template <typename F>
bool records(Conv& c, uint32_t off, uint64_t count, uint32_t size, const char* what, F one) {
    if (!off || !count) return true;
    if (!need(c, off, count * size, what)) return false;
    for (uint64_t i = 0; i < count; i++) one(off + uint32_t(i * size));
    return true;
}

// ---- INF1 ----

void convertINF1(Conv& c) {
    if (!fixedHeader(c, 24)) return;
    uint32_t hier = rd32(c, 20);
    if (hier > c.blkSize) {
        fail(c, "the hierarchy lies outside its block", hier);
        return;
    }
    if (hier) {
        // Entries up to and with the end code.
        uint32_t at = hier;
        for (;;) {
            if (!need(c, at, 4, "the hierarchy has no end entry inside its block")) return;
            uint16_t code = rd16(c, at);
            swap16(c, at, 2);
            at += 4;
            if (code == 0) break;
        }
    }
    swap16(c, 8, 1);
    swap32(c, 12, 3);
}

// ---- VTX1 ----

constexpr uint32_t kArrayCount = 13; // position, normal, NBT, two colours, eight coordinates

// The format list's attributes, read in file order; ends with attribute 255.
bool readFormatList(Conv& c, uint32_t off, VertexFormat (&out)[26]) {
    for (auto& f : out) f = VertexFormat{};
    if (!off) return true;
    for (uint32_t at = off;; at += 16) {
        if (!need(c, at, 16, "the vertex format list has no end entry inside its block")) return false;
        uint32_t attr = rd32(c, at);
        if (attr == kAttrEnd) return true;
        if (attr < 26) out[attr] = VertexFormat{true, rd32(c, at + 4), rd32(c, at + 8)};
    }
}

// An attribute missing from the list counts as float.
uint32_t typeOf(const VertexFormat (&f)[26], uint32_t attr) { return f[attr].present ? f[attr].type : kTypeF32; }

// Bytes per array unit: positions and normals of 16-bit integer or float
// components, coordinates likewise, NBT always floats; 0 leaves the array.
uint32_t arrayUnit(const VertexFormat (&f)[26], uint32_t slot) {
    auto byType = [](uint32_t type) -> uint32_t {
        if (type == kTypeU16 || type == kTypeS16) return 2;
        if (type == kTypeF32) return 4;
        return 0;
    };
    if (slot == 0) return byType(typeOf(f, kAttrPos));
    if (slot == 1) return byType(typeOf(f, kAttrNrm));
    if (slot == 2) return 4;
    if (slot == 3 || slot == 4) return 0;
    return byType(typeOf(f, kAttrTex0 + slot - 5));
}

void convertVTX1(Conv& c) {
    if (!fixedHeader(c, 64)) return;
    Offsets all = readOffsets(c, 8, 14);
    if (!checkOffsets(c, all)) return;
    Offsets arrays = readOffsets(c, 12, kArrayCount);
    VertexFormat f[26];
    if (!readFormatList(c, all.v[0], f)) return;
    for (uint32_t s = 0; s < kArrayCount; s++) {
        uint32_t off = arrays.v[s];
        uint32_t unit = arrayUnit(f, s);
        if (!off || !unit) continue;
        uint32_t units = extent(c, arrays, off) / unit;
        if (unit == 2) swap16(c, off, units);
        if (unit == 4) swap32(c, off, units);
    }
    if (uint32_t off = all.v[0]) {
        for (uint32_t at = off;; at += 16) {
            if (!fits(c, at, 16)) break;
            bool end = rd32(c, at) == kAttrEnd;
            swap32(c, at, 3);
            if (end) break;
        }
    }
    swapOffsets(c, 8, all);
}

// ---- EVP1 ----

void convertEVP1(Conv& c) {
    if (!fixedHeader(c, 28)) return;
    uint16_t e = rd16(c, 8);
    Offsets o = readOffsets(c, 12, 4);
    if (!checkOffsets(c, o)) return;
    uint64_t s = 0;
    if (e && !o.v[0]) {
        fail(c, "envelopes without a joint-count table", 12);
        return;
    }
    if (e && !need(c, o.v[0], e, "the envelope joint counts run past their block")) return;
    for (uint32_t i = 0; i < e; i++) s += c.blk[o.v[0] + i];
    // Joint indices and weights: S entries, each table only up to the next one.
    if (s && (!o.v[1] || !o.v[2])) {
        fail(c, "envelopes without joint-index or weight tables", 16);
        return;
    }
    if (s && !need(c, o.v[1], 2 * s, "the envelope joint indices run past their block")) return;
    if (s && !need(c, o.v[2], 4 * s, "the envelope weights run past their block")) return;
    if (s) swap16(c, o.v[1], std::min<uint64_t>(s, extent(c, o, o.v[1]) / 2));
    if (s) swap32(c, o.v[2], std::min<uint64_t>(s, extent(c, o, o.v[2]) / 4));
    if (o.v[3]) swap32(c, o.v[3], extent(c, o, o.v[3]) / 48 * 12);
    swap16(c, 8, 1);
    swapOffsets(c, 12, o);
}

// ---- DRW1 ----

void convertDRW1(Conv& c) {
    if (!fixedHeader(c, 20)) return;
    uint16_t d = rd16(c, 8);
    Offsets o = readOffsets(c, 12, 2);
    if (!checkOffsets(c, o)) return;
    if (d && (!o.v[0] || !o.v[1])) {
        fail(c, "draw matrices without kind or index tables", 12);
        return;
    }
    if (d && !need(c, o.v[0], d, "the draw-matrix kinds run past their block")) return;
    if (d && !need(c, o.v[1], 2 * uint64_t(d), "the draw-matrix indices run past their block")) return;
    if (d) swap16(c, o.v[1], d);
    swap16(c, 8, 1);
    swapOffsets(c, 12, o);
}

// ---- JNT1 ----

void convertJointRecord(Conv& c, uint32_t at) {
    swap16(c, at, 1);
    swap32(c, at + 4, 3);
    swap16(c, at + 16, 3);
    swap32(c, at + 24, 10);
}

void convertJNT1(Conv& c) {
    if (!fixedHeader(c, 24)) return;
    uint16_t n = rd16(c, 8);
    Offsets o = readOffsets(c, 12, 3);
    if (!checkOffsets(c, o)) return;
    if (n && (!o.v[0] || !o.v[1])) {
        fail(c, "joints without records or a remap table", 12);
        return;
    }
    if (!records(c, o.v[0], n, 64, "the joint records run past their block",
                 [&](uint32_t at) { convertJointRecord(c, at); }))
        return;
    if (n && !need(c, o.v[1], 2 * uint64_t(n), "the joint remap table runs past its block")) return;
    if (!nameTable(c, o.v[2])) return;
    if (n) swap16(c, o.v[1], n);
    swap16(c, 8, 1);
    swapOffsets(c, 12, o);
}

// ---- SHP1 ----

// Offsets of the SHP1 header from byte 12: records, index table, names,
// descriptor lists, matrix index table, display-list data, matrix groups,
// draw records.
enum ShpTable { kShpRecords, kShpIndex, kShpNames, kShpDescs, kShpMtxIndex, kShpLists, kShpGroups, kShpDraws };

// Bytes a directly sent attribute takes in a vertex, and the size of each
// multi-byte component in it (0: bytes only).
struct DirectSize {
    uint32_t bytes;
    uint32_t unit;
};

uint32_t componentSize(uint32_t type) { return type <= 1 ? 1 : type <= 3 ? 2 : 4; }

DirectSize directSize(const VertexFormat (&f)[26], uint32_t attr) {
    if (attr <= 8) return {1, 0};
    if (attr == kAttrClr0 || attr == kAttrClr1) {
        uint32_t t = f[attr].present ? f[attr].type : 5;
        // 16-bit, 24-bit and 32-bit colour forms; their bytes stay as stored.
        return {t == 0 || t == 3 ? 2u : t == 1 || t == 4 ? 3u : 4u, 0};
    }
    uint32_t c = componentSize(typeOf(f, attr == kAttrNbt ? kAttrNrm : attr));
    uint32_t unit = c >= 2 ? c : 0;
    if (attr == kAttrPos) return {(f[attr].present && f[attr].count == 0 ? 2 : 3) * c, unit};
    if (attr == kAttrNrm || attr == kAttrNbt) {
        const VertexFormat& n = f[kAttrNrm];
        bool nine = attr == kAttrNbt || (n.present && n.count == 1);
        return {(nine ? 9 : 3) * c, unit};
    }
    if (attr >= kAttrTex0 && attr <= kAttrTex7) return {(f[attr].present && f[attr].count == 0 ? 1 : 2) * c, unit};
    return {0, 0};
}

// The descriptor list of one shape: how each attribute is sent (0 not, 1
// directly, 2 and 3 by 8- and 16-bit index), in the order vertices hold them.
struct Descriptor {
    uint8_t mode[26] = {};
    bool anyDirectMultiByte = false;
};

bool readDescriptor(Conv& c, const VertexFormat (&f)[26], uint32_t at, Descriptor& d) {
    for (;; at += 8) {
        if (!fits(c, at, 8)) return false;
        uint32_t attr = rd32(c, at);
        if (attr == kAttrEnd) break;
        uint32_t mode = rd32(c, at + 4);
        if (attr < 26) d.mode[attr] = uint8_t(mode > 3 ? 0 : mode);
    }
    for (uint32_t a = 0; a < 26; a++) {
        if (d.mode[a] == 1 && directSize(f, a).unit) d.anyDirectMultiByte = true;
    }
    return true;
}

// Turns the directly sent multi-byte values of one display list to host
// order. Only primitives carry vertices; register loads and calls are
// stepped over; anything unknown or cut short ends the walk.
void convertListValues(Conv& c, const VertexFormat (&f)[26], const Descriptor& d, uint32_t start, uint32_t size) {
    static const uint32_t kOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    uint32_t end = start + size;
    uint32_t at = start;
    while (at < end) {
        uint8_t op = c.blk[at];
        if (op == 0x00 || op == 0x48) {
            at++;
        } else if (op == 0x08) {
            at += 6;
        } else if (op == 0x10) {
            if (at + 3 > end) return;
            at += 5 + 4 * (uint32_t(pcplat::read_be16(c.blk + at + 1)) + 1);
        } else if ((op >= 0x20 && op < 0x40) || op == 0x61) {
            at += 5;
        } else if (op == 0x40) {
            at += 9;
        } else if (op >= 0x80 && op < 0xC0) {
            if (at + 3 > end) return;
            uint32_t n = pcplat::read_be16(c.blk + at + 1);
            at += 3;
            for (uint32_t v = 0; v < n; v++) {
                for (uint32_t a : kOrder) {
                    uint8_t mode = d.mode[a];
                    if (!mode) continue;
                    if (mode >= 2) {
                        at += mode == 2 ? 1 : 2;
                        continue;
                    }
                    DirectSize s = directSize(f, a);
                    if (!s.bytes || at + s.bytes > end) return;
                    if (s.unit == 2) swap16(c, at, s.bytes / 2);
                    if (s.unit == 4) swap32(c, at, s.bytes / 4);
                    at += s.bytes;
                }
                if (at > end) return;
            }
        } else {
            return;
        }
    }
}

// The draw lists of every shape, before any table of the block is swapped.
void convertShapeLists(Conv& c, const Offsets& o, uint16_t n) {
    if (!o.v[kShpRecords] || !o.v[kShpDescs] || !o.v[kShpLists] || !o.v[kShpDraws]) return;
    for (uint32_t s = 0; s < n; s++) {
        uint32_t rec = o.v[kShpRecords] + 40 * s;
        if (!fits(c, rec, 40)) return;
        uint16_t groups = rd16(c, rec + 2);
        Descriptor d;
        if (!readDescriptor(c, c.format, o.v[kShpDescs] + rd16(c, rec + 4), d) || !d.anyDirectMultiByte) continue;
        uint32_t firstDraw = rd16(c, rec + 8);
        for (uint32_t g = 0; g < groups; g++) {
            uint64_t draw = o.v[kShpDraws] + 8 * uint64_t(firstDraw + g);
            if (!fits(c, draw, 8)) break;
            uint32_t size = rd32(c, uint32_t(draw));
            uint64_t start = uint64_t(o.v[kShpLists]) + rd32(c, uint32_t(draw + 4));
            if (!fits(c, start, size)) continue;
            convertListValues(c, c.format, d, uint32_t(start), size);
        }
    }
}

void convertShapeRecord(Conv& c, uint32_t at) {
    swap16(c, at + 2, 4);
    swap32(c, at + 12, 7);
}

// A table of SHP1 runs to the table listed after it. An empty table shares
// its offset with that one and so has no extent (running it to the block's
// end instead would convert the display lists and records after it a
// second time); when the next table lies before it, it runs to the nearest
// larger offset or the block's end.
uint32_t shpExtent(const Conv& c, const Offsets& o, ShpTable t) {
    uint32_t off = o.v[t];
    if (t + 1 < int(o.n) && o.v[t + 1] >= off) return o.v[t + 1] - off;
    return extent(c, o, off);
}

void convertSHP1(Conv& c) {
    if (!fixedHeader(c, 44)) return;
    uint16_t n = rd16(c, 8);
    Offsets o = readOffsets(c, 12, 8);
    if (!checkOffsets(c, o)) return;
    if (n && (!o.v[kShpRecords] || !o.v[kShpIndex])) {
        fail(c, "shapes without records or an index table", 12);
        return;
    }
    if (n && !need(c, o.v[kShpRecords], 40 * uint64_t(n), "the shape records run past their block")) return;
    if (n && !need(c, o.v[kShpIndex], 2 * uint64_t(n), "the shape index table runs past its block")) return;
    if (!nameTable(c, o.v[kShpNames])) return;
    convertShapeLists(c, o, n);
    records(c, o.v[kShpRecords], n, 40, "", [&](uint32_t at) { convertShapeRecord(c, at); });
    swap16(c, o.v[kShpIndex], n);
    if (o.v[kShpDescs]) swap32(c, o.v[kShpDescs], shpExtent(c, o, kShpDescs) / 4);
    if (o.v[kShpMtxIndex]) swap16(c, o.v[kShpMtxIndex], shpExtent(c, o, kShpMtxIndex) / 2);
    if (o.v[kShpGroups]) {
        uint32_t count = shpExtent(c, o, kShpGroups) / 8;
        for (uint32_t i = 0; i < count; i++) {
            swap16(c, o.v[kShpGroups] + 8 * i, 2);
            swap32(c, o.v[kShpGroups] + 8 * i + 4, 1);
        }
    }
    if (o.v[kShpDraws]) swap32(c, o.v[kShpDraws], (c.blkSize - o.v[kShpDraws]) / 8 * 2);
    swap16(c, 8, 1);
    swapOffsets(c, 12, o);
}

// ---- MAT3 / MAT2 ----

// Where the two material forms keep their tables.
struct MatLayout {
    uint32_t offsets;      // table offsets in the header
    uint32_t recordSize;   // bytes of a material record
    uint32_t ranges[2][2]; // 16-bit units of a record: [from, to)
    int indirect;          // slot of the indirect records, or -1
    int texMtx[2], texNos, tevColors, fogs, nbts;
};

constexpr MatLayout kMat3 = {30, 332, {{8, 156}, {188, 332}}, 3, {13, 14}, 15, 17, 23, 29};
constexpr MatLayout kMat2 = {27, 312, {{8, 136}, {168, 312}}, -1, {10, 11}, 12, 14, 20, 26};

void convertTexMtx(Conv& c, uint32_t at) {
    swap16(c, at + 2, 1);
    swap32(c, at + 4, 5);
    swap16(c, at + 24, 1);
    swap32(c, at + 28, 18);
}

void convertFog(Conv& c, uint32_t at) {
    swap16(c, at + 2, 1);
    swap32(c, at + 4, 4);
    swap16(c, at + 24, 10);
}

void convertIndirect(Conv& c, uint32_t at) {
    swap32(c, at + 20, 6);
    swap32(c, at + 48, 6);
    swap32(c, at + 76, 6);
}

// Whole records of `size` bytes in a table's extent, each by `one`.
template <typename F>
void wholeRecords(Conv& c, const Offsets& o, int slot, uint32_t size, F one) {
    uint32_t off = o.v[slot];
    if (!off) return;
    uint32_t count = extent(c, o, off) / size;
    for (uint32_t i = 0; i < count; i++) one(off + i * size);
}

void convertMaterials(Conv& c, const MatLayout& l) {
    if (!fixedHeader(c, 12 + 4 * l.offsets)) return;
    uint16_t m = rd16(c, 8);
    Offsets o = readOffsets(c, 12, l.offsets);
    if (!checkOffsets(c, o)) return;
    const uint32_t recs = o.v[0], index = o.v[1], names = o.v[2];
    if (m && (!recs || !index)) {
        fail(c, "materials without records or an index table", 12);
        return;
    }
    if (m && !need(c, index, 2 * uint64_t(m), "the material index table runs past its block")) return;
    // One record per distinct material when the index table follows them.
    uint64_t count = (recs && index > recs) ? (index - recs) / l.recordSize : m;
    if (recs && !need(c, recs, count * l.recordSize, "the material records run past their block")) return;
    // Every material must name a record that is there.
    for (uint32_t i = 0; i < m; i++) {
        if (rd16(c, index + 2 * i) >= count) {
            fail(c, "a material names a record that is not there", index + 2 * i);
            return;
        }
    }
    if (!nameTable(c, names)) return;
    records(c, recs, count, l.recordSize, "", [&](uint32_t at) {
        for (const auto& r : l.ranges) swap16(c, at + r[0], (r[1] - r[0]) / 2);
    });
    swap16(c, index, m);
    if (l.indirect >= 0 && o.v[l.indirect] && o.v[l.indirect] > names + 4) {
        wholeRecords(c, o, l.indirect, 312, [&](uint32_t at) { convertIndirect(c, at); });
    }
    for (int t : l.texMtx) wholeRecords(c, o, t, 100, [&](uint32_t at) { convertTexMtx(c, at); });
    for (int t : {l.texNos, l.tevColors}) {
        if (o.v[t]) swap16(c, o.v[t], extent(c, o, o.v[t]) / 2);
    }
    wholeRecords(c, o, l.fogs, 44, [&](uint32_t at) { convertFog(c, at); });
    wholeRecords(c, o, l.nbts, 16, [&](uint32_t at) { swap32(c, at + 4, 3); });
    swap16(c, 8, 1);
    swapOffsets(c, 12, o);
}

// ---- MDL3 ----

// Its per-material tables are read as host numbers by the material factory,
// so they are converted with the block: display-list records (offset, size),
// state records (six 16-bit fields), texture-matrix words (two 32-bit).
void convertMDL3(Conv& c) {
    if (!fixedHeader(c, 36)) return;
    uint16_t m = rd16(c, 8);
    Offsets o = readOffsets(c, 12, 6);
    if (!checkOffsets(c, o)) return;
    if (m && o.v[0] && !need(c, o.v[0], 8 * uint64_t(m), "the display-list records run past their block")) return;
    if (m && o.v[1] && !need(c, o.v[1], 16 * uint64_t(m), "the display-list states run past their block")) return;
    if (m && o.v[2] && !need(c, o.v[2], 8 * uint64_t(m), "the texture-matrix words run past their block")) return;
    if (!nameTable(c, o.v[5])) return;
    if (o.v[0]) swap32(c, o.v[0], 2 * uint64_t(m));
    for (uint32_t i = 0; o.v[1] && i < m; i++) swap16(c, o.v[1] + 16 * i, 6);
    if (o.v[2]) swap32(c, o.v[2], 2 * uint64_t(m));
    swap16(c, 8, 1);
    swapOffsets(c, 12, o);
}

// ---- TEX1 ----

void convertTexHeader(Conv& c, uint32_t at) {
    uint8_t* h = c.blk + at;
    if (h[25] == kQ3DTexConvertedMark) return;
    swap16(c, at + 2, 2);
    swap16(c, at + 10, 1);
    swap32(c, at + 12, 1);
    swap16(c, at + 26, 1);
    swap32(c, at + 28, 1);
    if (c.write) h[25] = kQ3DTexConvertedMark;
}

void convertTEX1(Conv& c) {
    if (!fixedHeader(c, 20)) return;
    uint16_t t = rd16(c, 8);
    Offsets o = readOffsets(c, 12, 2);
    if (!checkOffsets(c, o)) return;
    if (t && !o.v[0]) {
        fail(c, "textures without headers", 12);
        return;
    }
    if (!records(c, o.v[0], t, 32, "the texture headers run past their block",
                 [&](uint32_t at) { convertTexHeader(c, at); }))
        return;
    if (!nameTable(c, o.v[1])) return;
    swap16(c, 8, 1);
    swapOffsets(c, 12, o);
}

void convertBlock(Conv& c) {
    switch (c.blkTag) {
    case kQ3DTagINF1: convertINF1(c); break;
    case kQ3DTagVTX1: convertVTX1(c); break;
    case kQ3DTagEVP1: convertEVP1(c); break;
    case kQ3DTagDRW1: convertDRW1(c); break;
    case kQ3DTagJNT1: convertJNT1(c); break;
    case kQ3DTagSHP1: convertSHP1(c); break;
    case kQ3DTagMAT3: convertMaterials(c, kMat3); break;
    case kQ3DTagMAT2: convertMaterials(c, kMat2); break;
    case kQ3DTagMDL3: convertMDL3(c); break;
    case kQ3DTagTEX1: convertTEX1(c); break;
    default: break;
    }
}

// The shape lists need the vertex formats whichever of the two blocks comes
// first, so the format list is read before anything is converted.
void findVertexFormats(Conv& c, uint32_t blocks) {
    uint32_t at = kQ3DModelHeaderSize;
    for (uint32_t i = 0; i < blocks && uint64_t(at) + 8 <= c.length; i++) {
        uint32_t size = pcplat::read_be32(c.file + at + 4);
        if (size < 8 || uint64_t(at) + size > c.length) return;
        if (pcplat::read_be32(c.file + at) == kQ3DTagVTX1) {
            Conv v = c;
            v.blk = c.file + at;
            v.blkSize = size;
            v.blkTag = kQ3DTagVTX1;
            if (fits(v, 0, 12)) readFormatList(v, rd32(v, 8), c.format);
            return;
        }
        at += size;
    }
}

// One pass over the blocks.
void walk(Conv& c, uint32_t blocks) {
    uint32_t at = kQ3DModelHeaderSize;
    for (uint32_t i = 0; i < blocks && !c.fault; i++) {
        c.blkTag = 0;
        c.blkStart = at;
        if (uint64_t(at) + 8 > c.length) {
            fail(c, "the file ends before its last block", at);
            return;
        }
        uint32_t tag = pcplat::read_be32(c.file + at);
        uint32_t size = pcplat::read_be32(c.file + at + 4);
        c.blkTag = tag;
        if (size < 8 || uint64_t(at) + size > c.length) {
            fail(c, "a block runs past the end of the file", at);
            return;
        }
        c.blk = c.file + at;
        c.blkSize = size;
        convertBlock(c);
        swap32(c, 0, 2);
        at += size;
    }
}

void report(const Conv& c) {
    char tag[5] = {};
    for (int i = 0; i < 4; i++) {
        char ch = char(c.faultBlock >> (24 - 8 * i));
        tag[i] = (ch >= 0x20 && ch < 0x7F) ? ch : '?';
    }
    std::printf("[PC Port] model file %p (%u bytes): %s (block \"%s\" at byte %u, offset %u); not loaded\n",
                static_cast<const void*>(c.file), c.length, c.fault, c.faultBlock ? tag : "-", c.blkStart, c.faultAt);
    std::fflush(stdout);
}

} // namespace

bool Q3DConvertModelFile(void* file, uint32_t length) {
    if (!file || length < 4) return false;
    auto* p = static_cast<uint8_t*>(file);
    // A file converted earlier is taken as it is; the loaders bound what
    // they read by the length.
    if (Q3DRead32(p) == kQ3DModelMagic) return length >= kQ3DModelHeaderSize;
    if (pcplat::read_be32(p) != kQ3DModelMagic) return false;
    Conv c{p, length};
    if (length < kQ3DModelHeaderSize) {
        c.fault = "the file is shorter than its header";
        report(c);
        return false;
    }
    uint32_t blocks = pcplat::read_be32(p + 12);
    findVertexFormats(c, blocks);
    walk(c, blocks);
    if (c.fault) {
        report(c);
        return false;
    }
    c.write = true;
    walk(c, blocks);
    uint32_t kind = pcplat::read_be32(p + 4);
    std::memcpy(p + 4, &kind, 4);
    std::memcpy(p + 12, &blocks, 4);
    uint32_t magic = kQ3DModelMagic;
    std::memcpy(p, &magic, 4);
    return true;
}

uint32_t Q3DModelFileSize(const void* file) {
    return file ? pcplat::read_be32(static_cast<const uint8_t*>(file) + 8) : 0;
}

Q3DModelBlockWalker::Q3DModelBlockWalker(const void* file, uint32_t length)
    : mFile(static_cast<const uint8_t*>(file)), mLength(length) {
    if (!mFile || length < kQ3DModelHeaderSize || Q3DRead32(mFile) != kQ3DModelMagic) {
        mLength = 0;
        return;
    }
    mKind = Q3DRead32(mFile + 4);
    mLeft = Q3DRead32(mFile + 12);
}

bool Q3DModelBlockWalker::next(Q3DModelBlock& block) {
    if (!mLeft || uint64_t(mAt) + 8 > mLength) return false;
    uint32_t size = Q3DRead32(mFile + mAt + 4);
    if (size < 8 || uint64_t(mAt) + size > mLength) return false;
    block = {mFile + mAt, Q3DRead32(mFile + mAt), size};
    mAt += size;
    mLeft--;
    return true;
}
