// Writers of screen layout files for tests, from the format's description.
//
// A layout: a 32-byte header ("SCRN", "blo1" or "blo2", 24 bytes the reader
// skips), then blocks back to back, each a tag and a u32 size counting its
// 8-byte header: INF1 (u16 width, u16 height, RGBA background), TEX1 and
// FNT1 (4 skipped bytes, the u32 offset of a resource table: u16 count, a
// u16 offset per entry from the table's start, entries of kind byte, length
// byte and name), MAT1 (below), BGN1 / END1 / EXT1 (header only) and the
// pane records (tests/support/layout_record_writer.h).
//
// MAT1: u16 material count, 2 pad bytes, then 23 u32 table offsets from the
// block's start (0: none) at 12 to 100; the tables follow at 4-byte
// boundaries in that order. Material records are 232 bytes of indices into
// the tables (0xFF / 0xFFFF: none), indirect records 296 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/name_table_writer.h"

namespace zbtest {

// ---- MAT1 ----

// Byte offsets of the fields of a material record.
namespace mat1 {
inline constexpr size_t kFlag = 0, kCullIndex = 1, kChannelCountIndex = 2, kTexGenCountIndex = 3,
                        kTevStageCountIndex = 4, kDitherIndex = 5, kVertexAlpha = 6;
inline constexpr size_t kMatColor = 8, kChannelControl = 12, kTexGen = 20, kTexMatrix = 36, kTexture = 56, kFont = 72,
                        kKonstColor = 74, kKonstColorSel = 82, kKonstAlphaSel = 98, kTevOrder = 114, kTevColor = 146,
                        kTevStage = 154, kSwapMode = 186, kSwapTable = 218, kAlphaCompare = 226, kBlend = 228;
// The tables in header order (the offset of table t stands at 12 + 4 t).
enum Table {
    Records,
    Indices,
    Names,
    Indirect,
    CullModes,
    MatColors,
    ChannelCounts,
    ChannelControls,
    TexGenCounts,
    TexGens,
    TexMatrices,
    TexNumbers,
    FontNumbers,
    TevOrders,
    TevColors,
    KonstColors,
    TevStageCounts,
    TevStages,
    SwapModes,
    SwapTables,
    AlphaCompares,
    Blends,
    Dithers,
    TableCount
};
} // namespace mat1

// A material record with every index at "none".
struct Mat1Record {
    std::array<uint8_t, 232> b{};

    Mat1Record() {
        b.fill(0xFF);
        b[mat1::kFlag] = 1;
        b[mat1::kVertexAlpha] = 0;
        b[7] = 0;
        for (size_t i = 0; i < 32; i++) b[mat1::kKonstColorSel + i] = 0;
        b[230] = b[231] = 0;
    }
    Mat1Record& u8(size_t at, uint8_t v) {
        b[at] = v;
        return *this;
    }
    // The 16-bit field at `at` + 2 k.
    Mat1Record& u16(size_t at, uint16_t v, size_t k = 0) {
        b[at + 2 * k] = uint8_t(v >> 8);
        b[at + 2 * k + 1] = uint8_t(v);
        return *this;
    }
};

// An indirect record: stage count, orders, three matrices, scales and the
// indirect settings of sixteen TEV stages.
struct Mat1Indirect {
    uint8_t present = 1;
    uint8_t stages = 0;
    std::array<std::array<uint8_t, 2>, 4> orders{};
    std::array<std::array<float, 6>, 3> matrices{};
    std::array<int8_t, 3> exponents{};
    std::array<std::array<uint8_t, 2>, 4> scales{};
    std::array<std::array<uint8_t, 9>, 16> settings{};

    void put(BeWriter& w) const {
        w.u8(present).u8(stages).u16(0);
        for (const auto& o : orders) w.u8(o[0]).u8(o[1]);
        for (size_t m = 0; m < 3; m++) {
            for (float v : matrices[m]) w.f32(v);
            w.s8(exponents[m]).zeros(3);
        }
        for (const auto& s : scales) w.u8(s[0]).u8(s[1]);
        for (const auto& s : settings) {
            for (uint8_t v : s) w.u8(v);
            w.zeros(3);
        }
    }
};

// The MAT1 block: the tables a test gives, written in header order.
struct Mat1Writer {
    uint16_t count = 0;
    std::vector<Mat1Record> records;
    std::vector<uint16_t> indices;
    std::vector<std::string> names;
    std::vector<Mat1Indirect> indirect;
    // Any other table as its bytes (big-endian already), by table number.
    std::array<std::vector<uint8_t>, mat1::TableCount> raw;
    // Offsets a test sets by hand, by table number (written as they are).
    std::vector<std::pair<int, uint32_t>> offsets;
    bool noIndices = false;

    // Value-table helpers, appending one entry each.
    Mat1Writer& bytes(int table, std::initializer_list<uint8_t> v) {
        raw[size_t(table)].insert(raw[size_t(table)].end(), v);
        return *this;
    }
    Mat1Writer& u16s(int table, std::initializer_list<uint16_t> v) {
        for (uint16_t x : v) raw[size_t(table)].insert(raw[size_t(table)].end(), {uint8_t(x >> 8), uint8_t(x)});
        return *this;
    }
    Mat1Writer& u32s(int table, std::initializer_list<uint32_t> v) {
        BeWriter w;
        for (uint32_t x : v) w.u32(x);
        raw[size_t(table)].insert(raw[size_t(table)].end(), w.data().begin(), w.data().end());
        return *this;
    }
    // A texture matrix: load type, mode, then centre (3), scale (2),
    // rotation, translation (2).
    Mat1Writer& texMatrix(uint8_t load, uint8_t mode, std::array<float, 8> v) {
        BeWriter w;
        w.u8(load).u8(mode).u16(0);
        for (float x : v) w.f32(x);
        raw[mat1::TexMatrices].insert(raw[mat1::TexMatrices].end(), w.data().begin(), w.data().end());
        return *this;
    }
    // A TEV stage entry of 20 bytes: unused, colour a-d, op, bias, scale,
    // clamp, out, alpha a-d, op, bias, scale, clamp, out, pad.
    Mat1Writer& tevStage(std::array<uint8_t, 18> v) {
        std::vector<uint8_t>& t = raw[mat1::TevStages];
        t.push_back(0);
        t.insert(t.end(), v.begin(), v.end());
        t.push_back(0);
        return *this;
    }

    std::vector<uint8_t> build() const {
        BeWriter w;
        const uint16_t n = count ? count : uint16_t(records.size());
        w.tag("MAT1").u32(0).u16(n).u16(0xFFFF).zeros(4 * mat1::TableCount);
        const auto place = [&w](int table) {
            w.align(4);
            w.patch_u32(12 + 4 * size_t(table), uint32_t(w.size()));
        };
        if (!records.empty()) {
            place(mat1::Records);
            for (const Mat1Record& r : records) w.bytes(r.b.data(), r.b.size());
        }
        if (!noIndices) {
            place(mat1::Indices);
            std::vector<uint16_t> idx = indices;
            for (size_t i = idx.size(); i < n; i++) idx.push_back(uint16_t(i));
            for (uint16_t v : idx) w.u16(v);
        }
        if (!names.empty()) {
            place(mat1::Names);
            put_file_name_table(w, names);
        }
        if (!indirect.empty()) {
            place(mat1::Indirect);
            for (const Mat1Indirect& r : indirect) r.put(w);
        }
        for (int t = mat1::CullModes; t < mat1::TableCount; t++) {
            if (raw[size_t(t)].empty()) continue;
            place(t);
            w.bytes(raw[size_t(t)].data(), raw[size_t(t)].size());
        }
        w.align(4);
        for (const auto& [table, off] : offsets) w.patch_u32(12 + 4 * size_t(table), off);
        w.patch_u32(4, uint32_t(w.size()));
        return w.data();
    }
};

// ---- the layout ----

struct ResourceEntry {
    uint8_t kind;
    std::string name;
};

class ScrnWriter {
public:
    explicit ScrnWriter(const std::string& version = "blo2") { w_.tag("SCRN").tag(version).zeros(24); }

    ScrnWriter& inf1(uint16_t width, uint16_t height, std::array<uint8_t, 4> rgba, uint32_t size = 16) {
        const size_t start = w_.size();
        w_.tag("INF1").u32(size).u16(width).u16(height).u8(rgba[0]).u8(rgba[1]).u8(rgba[2]).u8(rgba[3]);
        while (w_.size() - start < size) w_.u8(0xEE);
        return *this;
    }
    // TEX1 or FNT1 with its resource table.
    ScrnWriter& resources(const std::string& tag, const std::vector<ResourceEntry>& entries) {
        BeWriter t;
        t.u16(uint16_t(entries.size()));
        size_t at = 2 + 2 * entries.size();
        for (const ResourceEntry& e : entries) {
            t.u16(uint16_t(at));
            at += 2 + e.name.size();
        }
        for (const ResourceEntry& e : entries) t.u8(e.kind).u8(uint8_t(e.name.size())).bytes(e.name);
        BeWriter b;
        b.tag(tag).u32(0).u32(0).u32(16);
        b.bytes(t.data().data(), t.data().size());
        b.align(4);
        b.patch_u32(4, uint32_t(b.size()));
        return block(b.data());
    }
    // A block with only its header.
    ScrnWriter& mark(const std::string& tag, uint32_t size = 8) {
        w_.tag(tag).u32(size);
        return *this;
    }
    ScrnWriter& block(const std::vector<uint8_t>& bytes) {
        w_.bytes(bytes.data(), bytes.size());
        return *this;
    }
    std::vector<uint8_t> build() const { return w_.data(); }

private:
    BeWriter w_;
};

} // namespace zbtest
