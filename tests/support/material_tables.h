// Writers of the material blocks of model files, from the formats'
// descriptions: "MAT3" (332-byte material records, 30 table offsets), the
// older "MAT2" (312-byte records, 27 offsets, no ambient colours and no
// indirect texturing) and "MDL3" (ready-made material display lists).
//
// Blocks come out big-endian, as they lie in a file, or in host order, as the
// model loader leaves them after converting the file in place (the form the
// material factory reads). Every table gets the entries the test puts in it,
// in header order, each table starting on a 4-byte boundary; an empty table
// gets offset 0 (absent). The name table is always there (no names).
#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/name_table_writer.h"

namespace zbtest {

enum class ByteOrder { Big, Host };

// Appends values in the chosen byte order.
class OrderedWriter {
public:
    explicit OrderedWriter(ByteOrder order) : order_(order) {}

    OrderedWriter& u8(uint8_t v) {
        buf_.push_back(v);
        return *this;
    }
    OrderedWriter& u16(uint16_t v) { return put(v, 2); }
    OrderedWriter& u32(uint32_t v) { return put(v, 4); }
    OrderedWriter& s8(int8_t v) { return u8(uint8_t(v)); }
    OrderedWriter& s16(int16_t v) { return u16(uint16_t(v)); }
    OrderedWriter& f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(u);
    }
    OrderedWriter& bytes(const uint8_t* p, size_t n) {
        buf_.insert(buf_.end(), p, p + n);
        return *this;
    }
    OrderedWriter& zeros(size_t n) {
        buf_.insert(buf_.end(), n, 0);
        return *this;
    }
    OrderedWriter& align(size_t a) {
        while (buf_.size() % a) buf_.push_back(0);
        return *this;
    }
    void patch_u32(size_t at, uint32_t v) {
        std::vector<uint8_t> tmp;
        std::swap(tmp, buf_);
        put(v, 4);
        std::memcpy(tmp.data() + at, buf_.data(), 4);
        std::swap(tmp, buf_);
    }
    void patch_u16(size_t at, uint16_t v) {
        std::vector<uint8_t> tmp;
        std::swap(tmp, buf_);
        put(v, 2);
        std::memcpy(tmp.data() + at, buf_.data(), 2);
        std::swap(tmp, buf_);
    }
    size_t size() const { return buf_.size(); }
    std::vector<uint8_t>& data() { return buf_; }

private:
    OrderedWriter& put(uint32_t v, int n) {
        bool little = order_ == ByteOrder::Host && hostIsLittle();
        for (int i = 0; i < n; i++) buf_.push_back(uint8_t(v >> (8 * (little ? i : n - 1 - i))));
        return *this;
    }
    static bool hostIsLittle() {
        const uint16_t one = 1;
        uint8_t first;
        std::memcpy(&first, &one, 1);
        return first == 1;
    }

    ByteOrder order_;
    std::vector<uint8_t> buf_;
};

inline constexpr uint16_t kNone16 = 0xFFFF;
inline constexpr uint8_t kNone8 = 0xFF;

// One material record; every index starts as "none".
struct MaterialRecord {
    uint8_t mode = 1;
    uint8_t cull = kNone8, chanNum = kNone8, texGenNum = kNone8, tevStageNum = kNone8;
    uint8_t zCompLoc = kNone8, zMode = kNone8, dither = kNone8;
    std::array<uint16_t, 2> matColor{kNone16, kNone16};
    std::array<uint16_t, 4> chan{kNone16, kNone16, kNone16, kNone16};
    std::array<uint16_t, 2> amb{kNone16, kNone16}; // MAT3 only
    std::array<uint16_t, 8> texCoord = filled16<8>();
    std::array<uint16_t, 8> texMtx = filled16<8>();
    std::array<uint16_t, 8> texNo = filled16<8>();
    std::array<uint16_t, 4> konst{kNone16, kNone16, kNone16, kNone16};
    std::array<uint8_t, 16> kcsel = filled8<16>();
    std::array<uint8_t, 16> kasel = filled8<16>();
    std::array<uint16_t, 16> tevOrder = filled16<16>();
    std::array<uint16_t, 4> tevColor{kNone16, kNone16, kNone16, kNone16};
    std::array<uint16_t, 16> tevStage = filled16<16>();
    std::array<uint16_t, 16> swapMode = filled16<16>();
    std::array<uint16_t, 4> swapTable{kNone16, kNone16, kNone16, kNone16};
    uint16_t fog = kNone16, alphaComp = kNone16, blend = kNone16, nbt = kNone16;

    template <size_t N>
    static std::array<uint16_t, N> filled16() {
        std::array<uint16_t, N> a;
        a.fill(kNone16);
        return a;
    }
    template <size_t N>
    static std::array<uint8_t, N> filled8() {
        std::array<uint8_t, N> a;
        a.fill(kNone8);
        return a;
    }
};

struct TexMtxEntry {
    uint8_t projection = 1, mode = 0;
    float centre[3] = {0, 0, 0};
    float scale[2] = {1, 1};
    int16_t rotation = 0;
    float translate[2] = {0, 0};
    float effect[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct FogEntry {
    uint8_t type = 0, adjEnable = 0;
    uint16_t center = 320;
    float start = 0, end = 0, nearZ = 0.1f, farZ = 10000;
    std::array<uint8_t, 4> color{255, 255, 255, 0};
    std::array<uint16_t, 10> adjTable{};
};

struct NbtEntry {
    uint8_t enable = 0;
    float x = 1, y = 1, z = 1;
};

struct IndirectEntry {
    uint8_t present = 0, stageCount = 0;
    std::array<std::array<uint8_t, 2>, 4> orders{}; // coordinate, map
    struct Matrix {
        float m[6] = {0.5f, 0, 0, 0, 0.5f, 0};
        int8_t scaleExp = 1;
    };
    std::array<Matrix, 3> matrices{};
    std::array<std::array<uint8_t, 2>, 4> scales{}; // s, t
    // Per TEV stage: indirect stage, format, bias, matrix, wrap s, wrap t,
    // add previous, LOD from coordinates, alpha selection.
    std::array<std::array<uint8_t, 9>, 16> tevStages{};
};

// The tables of a material block. Byte-only entries are kept as written in
// the file; multi-byte ones as values.
struct MaterialTables {
    std::vector<std::string> names; // the name table's names (none: a 4-byte table)
    std::vector<MaterialRecord> records;
    std::vector<uint16_t> index;
    std::vector<IndirectEntry> indirect; // MAT3 only
    std::vector<uint8_t> cullModes;      // the entry's last byte (the rest 0)
    std::vector<std::array<uint8_t, 4>> matColors;
    std::vector<uint8_t> chanNums;
    // lighting enable, material source, light mask, diffuse, attenuation, ambient source
    std::vector<std::array<uint8_t, 6>> chans;
    std::vector<std::array<uint8_t, 4>> ambColors; // MAT3 only
    std::vector<uint8_t> texGenNums;
    std::vector<std::array<uint8_t, 3>> texCoords; // function, source, matrix
    std::vector<TexMtxEntry> texMtxs;
    std::vector<uint16_t> texNos;
    std::vector<std::array<uint8_t, 3>> tevOrders; // coordinate, map, channel
    std::vector<std::array<int16_t, 4>> tevColors;
    std::vector<std::array<uint8_t, 4>> konstColors;
    std::vector<uint8_t> tevStageNums;
    // colour a, b, c, d, op, bias, scale, clamp, out; alpha the same (18 bytes)
    std::vector<std::array<uint8_t, 18>> tevStages;
    std::vector<std::array<uint8_t, 2>> swapModes;  // rasterised, texture
    std::vector<std::array<uint8_t, 4>> swapTables; // red, green, blue, alpha sources
    std::vector<FogEntry> fogs;
    // comparison 0, reference 0, operation, comparison 1, reference 1
    std::vector<std::array<uint8_t, 5>> alphaComps;
    std::vector<std::array<uint8_t, 4>> blends;
    std::vector<std::array<uint8_t, 3>> zModes; // enable, function, update
    std::vector<uint8_t> zCompLocs;
    std::vector<uint8_t> dithers;
    std::vector<NbtEntry> nbts;
};

// Where the writer put things, for tests that spoil a block afterwards.
struct BlockLayout {
    std::vector<uint32_t> tableOffsets; // by header slot
    uint32_t headerSize = 0;
};

namespace detail {

inline void writeRecord(OrderedWriter& w, const MaterialRecord& r, bool mat3) {
    for (uint8_t b : {r.mode, r.cull, r.chanNum, r.texGenNum, r.tevStageNum, r.zCompLoc, r.zMode, r.dither}) w.u8(b);
    auto u16s = [&](const auto& a) {
        for (uint16_t v : a) w.u16(v);
    };
    u16s(r.matColor);
    u16s(r.chan);
    if (mat3) {
        u16s(r.amb);
        w.zeros(16); // lights
    }
    u16s(r.texCoord);
    w.zeros(16); // second generators
    u16s(r.texMtx);
    w.zeros(4 + 40); // two more matrix indices, second matrices
    u16s(r.texNo);
    u16s(r.konst);
    w.bytes(r.kcsel.data(), 16);
    w.bytes(r.kasel.data(), 16);
    u16s(r.tevOrder);
    u16s(r.tevColor);
    u16s(r.tevStage);
    u16s(r.swapMode);
    u16s(r.swapTable);
    w.zeros(24);
    for (uint16_t v : {r.fog, r.alphaComp, r.blend, r.nbt}) w.u16(v);
}

inline void writeTexMtx(OrderedWriter& w, const TexMtxEntry& e) {
    w.u8(e.projection).u8(e.mode).u16(0);
    for (float v : e.centre) w.f32(v);
    w.f32(e.scale[0]).f32(e.scale[1]).s16(e.rotation).u16(0).f32(e.translate[0]).f32(e.translate[1]);
    for (float v : e.effect) w.f32(v);
}

inline void writeFog(OrderedWriter& w, const FogEntry& e) {
    w.u8(e.type).u8(e.adjEnable).u16(e.center).f32(e.start).f32(e.end).f32(e.nearZ).f32(e.farZ);
    w.bytes(e.color.data(), 4);
    for (uint16_t v : e.adjTable) w.u16(v);
}

inline void writeIndirect(OrderedWriter& w, const IndirectEntry& e) {
    w.u8(e.present).u8(e.stageCount).u16(0);
    for (const auto& o : e.orders) w.u8(o[0]).u8(o[1]).u16(0);
    for (const auto& m : e.matrices) {
        for (float v : m.m) w.f32(v);
        w.s8(m.scaleExp).zeros(3);
    }
    for (const auto& s : e.scales) w.u8(s[0]).u8(s[1]).u16(0);
    for (const auto& t : e.tevStages) w.bytes(t.data(), 9).zeros(3);
}

// The name table of the material blocks (tests/support/name_table_writer.h).
inline void writeNameTable(OrderedWriter& w, const std::vector<std::string>& names) { put_file_name_table(w, names); }

template <typename T, typename F>
uint32_t table(OrderedWriter& w, const std::vector<T>& entries, F write) {
    if (entries.empty()) return 0;
    w.align(4);
    uint32_t at = uint32_t(w.size());
    for (const T& e : entries) write(e);
    return at;
}

} // namespace detail

// MAT3 (`mat3`) or MAT2 from the tables.
inline std::vector<uint8_t> buildMaterialBlock(const MaterialTables& t, ByteOrder order, bool mat3 = true,
                                               BlockLayout* layout = nullptr) {
    using namespace detail;
    OrderedWriter w(order);
    const uint32_t slots = mat3 ? 30 : 27;
    w.bytes(reinterpret_cast<const uint8_t*>(mat3 ? "MAT3" : "MAT2"), 4).u32(0);
    w.u16(uint16_t(t.index.size())).u16(0xFFFF);
    w.zeros(4 * slots);
    std::vector<uint32_t> off(slots, 0);
    auto bytesOf = [&](const auto& e) { w.bytes(e.data(), e.size()); };
    auto byte = [&](uint8_t v) { w.u8(v); };
    uint32_t s = 0; // header slot
    off[s++] = table(w, t.records, [&](const MaterialRecord& r) { writeRecord(w, r, mat3); });
    off[s++] = table(w, t.index, [&](uint16_t v) { w.u16(v); });
    w.align(4);
    off[s++] = uint32_t(w.size());
    writeNameTable(w, t.names);
    if (mat3) off[s++] = table(w, t.indirect, [&](const IndirectEntry& e) { writeIndirect(w, e); });
    off[s++] = table(w, t.cullModes, [&](uint8_t v) { w.u8(0).u8(0).u8(0).u8(v); });
    off[s++] = table(w, t.matColors, bytesOf);
    off[s++] = table(w, t.chanNums, byte);
    off[s++] = table(w, t.chans, [&](const auto& e) { w.bytes(e.data(), 6).zeros(2); });
    if (mat3) {
        off[s++] = table(w, t.ambColors, bytesOf);
        s++; // lights
    }
    off[s++] = table(w, t.texGenNums, byte);
    off[s++] = table(w, t.texCoords, [&](const auto& e) { w.bytes(e.data(), 3).u8(0); });
    s++; // second generators
    off[s++] = table(w, t.texMtxs, [&](const TexMtxEntry& e) { writeTexMtx(w, e); });
    s++; // second matrices
    off[s++] = table(w, t.texNos, [&](uint16_t v) { w.u16(v); });
    off[s++] = table(w, t.tevOrders, [&](const auto& e) { w.bytes(e.data(), 3).u8(0); });
    off[s++] = table(w, t.tevColors, [&](const auto& e) {
        for (int16_t v : e) w.s16(v);
    });
    off[s++] = table(w, t.konstColors, bytesOf);
    off[s++] = table(w, t.tevStageNums, byte);
    off[s++] = table(w, t.tevStages, [&](const auto& e) { w.u8(0).bytes(e.data(), 18).u8(0); });
    off[s++] = table(w, t.swapModes, [&](const auto& e) { w.bytes(e.data(), 2).zeros(2); });
    off[s++] = table(w, t.swapTables, bytesOf);
    off[s++] = table(w, t.fogs, [&](const FogEntry& e) { writeFog(w, e); });
    off[s++] = table(w, t.alphaComps, [&](const auto& e) { w.bytes(e.data(), 5).zeros(3); });
    off[s++] = table(w, t.blends, bytesOf);
    off[s++] = table(w, t.zModes, [&](const auto& e) { w.bytes(e.data(), 3).u8(0); });
    off[s++] = table(w, t.zCompLocs, byte);
    off[s++] = table(w, t.dithers, byte);
    off[s++] = table(w, t.nbts, [&](const NbtEntry& e) { w.u8(e.enable).zeros(3).f32(e.x).f32(e.y).f32(e.z); });
    w.align(4);
    for (uint32_t i = 0; i < slots; i++) w.patch_u32(12 + 4 * i, off[i]);
    w.patch_u32(4, uint32_t(w.size()));
    if (layout) {
        layout->tableOffsets = off;
        layout->headerSize = 12 + 4 * slots;
    }
    return w.data();
}

// One material of an MDL3 block.
struct DisplayListMaterial {
    std::vector<uint8_t> list; // its display list (padded to 32 bytes)
    std::array<uint16_t, 6> patchOffsets{};
    std::array<uint32_t, 2> texMtxWords{0x3CF3CF00, 0x00F3CF3C};
    uint8_t mode = 1;
};

// MDL3 header: count at 8; display-list records (8 bytes: offset from the
// record, size) at the offset in 12; patch-offset records (16 bytes) at 16;
// texture-matrix words (8 bytes) at 20; modes (1 byte) at 24; 28 not used;
// the name table at 32. The lists follow, 32-byte aligned within the block.
inline std::vector<uint8_t> buildDisplayListBlock(const std::vector<DisplayListMaterial>& mats, ByteOrder order) {
    OrderedWriter w(order);
    w.bytes(reinterpret_cast<const uint8_t*>("MDL3"), 4).u32(0).u16(uint16_t(mats.size())).u16(0xFFFF);
    w.zeros(24);
    std::vector<size_t> entries;
    uint32_t dl = uint32_t(w.size());
    for (size_t i = 0; i < mats.size(); i++) {
        entries.push_back(w.size());
        w.u32(0).u32(uint32_t(mats[i].list.size()));
    }
    uint32_t patch = uint32_t(w.size());
    for (const auto& m : mats) {
        for (uint16_t v : m.patchOffsets) w.u16(v);
        w.zeros(4);
    }
    uint32_t words = uint32_t(w.size());
    for (const auto& m : mats) w.u32(m.texMtxWords[0]).u32(m.texMtxWords[1]);
    uint32_t modes = uint32_t(w.size());
    for (const auto& m : mats) w.u8(m.mode);
    w.align(4);
    uint32_t names = uint32_t(w.size());
    w.u16(0).u16(0xFFFF);
    for (size_t i = 0; i < mats.size(); i++) {
        w.align(32);
        w.patch_u32(entries[i], uint32_t(w.size() - entries[i]));
        w.bytes(mats[i].list.data(), mats[i].list.size());
    }
    w.align(32);
    w.patch_u32(4, uint32_t(w.size()));
    w.patch_u32(12, mats.empty() ? 0 : dl);
    w.patch_u32(16, mats.empty() ? 0 : patch);
    w.patch_u32(20, mats.empty() ? 0 : words);
    w.patch_u32(24, mats.empty() ? 0 : modes);
    w.patch_u32(32, names);
    return w.data();
}

} // namespace zbtest
