// Writer of 3D animation files for tests: the big-endian "Q3D1" container
// (32-byte header: magic, kind tag, file size, block count, then reserved
// bytes) and its blocks, each a tag, a size and a header of counts and s32
// table offsets counted from the block's start (0: no table), followed by
// the tables at 4-byte boundaries.
//
// Channel entries are (u16 count, u16 first index), track entries (u16 key
// count, u16 first index, u16 tangent mode); keys are (frame, value,
// tangent) in mode 0 and (frame, value, in, out) otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/name_table_writer.h"

namespace zbtest {

using Bytes = std::vector<uint8_t>;
using AnmChannel = std::array<uint16_t, 2>;
using AnmTrack = std::array<uint16_t, 3>;

inline Bytes beU16s(const std::vector<uint16_t>& v) {
    BeWriter w;
    for (uint16_t x : v) w.u16(x);
    return w.data();
}
inline Bytes beS16s(const std::vector<int16_t>& v) {
    BeWriter w;
    for (int16_t x : v) w.s16(x);
    return w.data();
}
inline Bytes beF32s(const std::vector<float>& v) {
    BeWriter w;
    for (float x : v) w.f32(x);
    return w.data();
}
inline Bytes beChannels(const std::vector<AnmChannel>& v) {
    BeWriter w;
    for (const AnmChannel& c : v) w.u16(c[0]).u16(c[1]);
    return w.data();
}
inline Bytes beTracks(const std::vector<AnmTrack>& v) {
    BeWriter w;
    for (const AnmTrack& t : v) w.u16(t[0]).u16(t[1]).u16(t[2]);
    return w.data();
}
// A name table as the files hold it (tests/support/name_table_writer.h).
inline Bytes beNameTable(const std::vector<std::string>& names) {
    BeWriter w;
    put_file_name_table(w, names);
    return w.data();
}

// One block: a header of `headerSize` bytes (tag and size included) and
// its tables.
class AnmBlockWriter {
public:
    AnmBlockWriter(const std::string& tag, size_t headerSize) { w_.tag(tag).u32(0).zeros(headerSize - 8); }

    AnmBlockWriter& u8(size_t at, uint8_t v) {
        w_.data()[at] = v;
        return *this;
    }
    AnmBlockWriter& u16(size_t at, uint16_t v) {
        w_.patch_u16(at, v);
        return *this;
    }
    AnmBlockWriter& u32(size_t at, uint32_t v) {
        w_.patch_u32(at, v);
        return *this;
    }
    // Play mode at 8, rotation shift (or nothing) at 9, frame count at
    // `frameAt`.
    AnmBlockWriter& prefix(uint8_t mode, int16_t frames, uint8_t shift = 0, size_t frameAt = 10) {
        return u8(8, mode).u8(9, shift).u16(frameAt, uint16_t(frames));
    }
    // `bytes` at the next 4-byte boundary, its offset into the s32 at
    // `field`; nothing for an empty table.
    AnmBlockWriter& table(size_t field, const Bytes& bytes) {
        if (bytes.empty()) return *this;
        w_.align(4);
        u32(field, uint32_t(w_.size()));
        w_.bytes(bytes.data(), bytes.size());
        return *this;
    }
    // The offset at `field` set by hand (out of the block, negative, odd).
    AnmBlockWriter& offset(size_t field, int32_t off) { return u32(field, uint32_t(off)); }
    Bytes bytes() {
        w_.align(4);
        w_.patch_u32(4, uint32_t(w_.size()));
        return w_.data();
    }

private:
    BeWriter w_;
};

// A whole file: header and blocks in order.
inline Bytes anmFile(const std::string& kind, const std::vector<Bytes>& blocks, uint32_t blockCount = ~0u) {
    BeWriter w;
    w.tag("Q3D1").tag(kind).u32(0).u32(blockCount == ~0u ? uint32_t(blocks.size()) : blockCount).zeros(16);
    for (const Bytes& b : blocks) w.bytes(b.data(), b.size());
    w.patch_u32(8, uint32_t(w.size()));
    return w.data();
}

// ANF1: nine channels per joint (sx rx tx sy ry ty sz rz tz).
struct AnfBlock {
    uint8_t mode = 2;
    int16_t frames = 0;
    uint16_t joints = 1;
    std::vector<AnmChannel> table;
    std::vector<float> scales;
    std::vector<int16_t> rotations;
    std::vector<float> translations;

    Bytes bytes() const {
        AnmBlockWriter b("ANF1", 36);
        b.prefix(mode, frames).u16(12, joints).u16(14, uint16_t(scales.size()));
        b.u16(16, uint16_t(rotations.size())).u16(18, uint16_t(translations.size()));
        b.table(20, beChannels(table)).table(24, beF32s(scales)).table(28, beS16s(rotations));
        return b.table(32, beF32s(translations)).bytes();
    }
};

// ANK1: nine tracks per joint; f32 scale and translation keys, s16 rotation
// keys.
struct AnkBlock {
    uint8_t mode = 2;
    int16_t frames = 0;
    uint8_t shift = 0;
    uint16_t joints = 1;
    std::vector<AnmTrack> table;
    std::vector<float> scales;
    std::vector<int16_t> rotations;
    std::vector<float> translations;

    Bytes bytes() const {
        AnmBlockWriter b("ANK1", 36);
        b.prefix(mode, frames, shift).u16(12, joints);
        b.table(20, beTracks(table)).table(24, beF32s(scales)).table(28, beS16s(rotations));
        return b.table(32, beF32s(translations)).bytes();
    }
};

// PAF1 / PAK1: four channels or tracks per material, names, values.
struct PaBlock {
    bool key = false;
    uint8_t mode = 2;
    int16_t frames = 0;
    std::vector<std::string> names;
    Bytes table;                                // beChannels or beTracks
    std::array<std::vector<int16_t>, 4> values; // bytes for PAF1

    Bytes bytes() const {
        AnmBlockWriter b(key ? "PAK1" : "PAF1", 52);
        b.prefix(mode, 0).u16(12, uint16_t(frames)).u16(14, uint16_t(names.size()));
        for (int c = 0; c < 4; c++) b.u16(size_t(16 + 2 * c), uint16_t(values[size_t(c)].size()));
        b.table(24, table).table(28, beU16s(std::vector<uint16_t>(names.size(), 0)));
        b.table(32, beNameTable(names));
        for (int c = 0; c < 4; c++) {
            const std::vector<int16_t>& v = values[size_t(c)];
            Bytes raw;
            for (int16_t x : v) raw.push_back(uint8_t(x));
            b.table(size_t(36 + 4 * c), key ? beS16s(v) : raw);
        }
        return b.bytes();
    }
};

// TRK1: colour-register and konst entries (four tracks and a register
// number each), names, s16 keys per channel.
struct TrkBlock {
    struct Regs {
        std::vector<std::string> names;
        std::vector<std::pair<std::array<AnmTrack, 4>, uint8_t>> entries;
        std::array<std::vector<int16_t>, 4> values;
    };
    uint8_t mode = 2;
    int16_t frames = 0;
    Regs color, konst;
    bool sharedNames = false; // the konst list names the colour table

    Bytes bytes() const {
        AnmBlockWriter b("TRK1", 88);
        b.prefix(mode, frames).u16(12, uint16_t(color.entries.size())).u16(14, uint16_t(konst.entries.size()));
        for (int c = 0; c < 4; c++) {
            b.u16(size_t(16 + 2 * c), uint16_t(color.values[size_t(c)].size()));
            b.u16(size_t(24 + 2 * c), uint16_t(konst.values[size_t(c)].size()));
        }
        const Regs* lists[2] = {&color, &konst};
        for (int l = 0; l < 2; l++) {
            BeWriter t;
            for (const auto& e : lists[l]->entries) {
                for (const AnmTrack& tr : e.first) t.u16(tr[0]).u16(tr[1]).u16(tr[2]);
                t.u8(e.second).zeros(3);
            }
            b.table(size_t(32 + 4 * l), t.data());
            b.table(size_t(40 + 4 * l), beU16s(std::vector<uint16_t>(lists[l]->entries.size(), 0)));
        }
        b.table(48, beNameTable(color.names));
        if (!sharedNames) b.table(52, beNameTable(konst.names));
        for (int l = 0; l < 2; l++) {
            for (int c = 0; c < 4; c++) b.table(size_t(56 + 16 * l + 4 * c), beS16s(lists[l]->values[size_t(c)]));
        }
        Bytes out = b.bytes();
        if (sharedNames) std::copy(out.begin() + 48, out.begin() + 52, out.begin() + 52);
        return out;
    }
};

// TTK1: per texture matrix nine tracks (U, V, W), a material name, a
// texture-matrix number and a centre; an optional second set.
struct TtkBlock {
    struct Set {
        std::vector<AnmTrack> table; // nine per matrix
        std::vector<std::string> names;
        std::vector<uint8_t> texMtxIds;
        std::vector<float> centres;
        std::vector<float> scales;
        std::vector<int16_t> rotations;
        std::vector<float> translations;
    };
    uint8_t mode = 2;
    int16_t frames = 0;
    uint8_t shift = 0;
    Set first, second;
    uint32_t texMtxMode = 0;

    Bytes bytes() const {
        AnmBlockWriter b("TTK1", 96);
        b.prefix(mode, frames, shift).u32(92, texMtxMode);
        const Set* sets[2] = {&first, &second};
        for (int s = 0; s < 2; s++) {
            const Set& set = *sets[s];
            const size_t base = s ? 52 : 12, t = s ? 60 : 20;
            b.u16(base, uint16_t(set.names.size() * 3)).u16(base + 2, uint16_t(set.scales.size()));
            b.u16(base + 4, uint16_t(set.rotations.size())).u16(base + 6, uint16_t(set.translations.size()));
            b.table(t, beTracks(set.table)).table(t + 4, beU16s(std::vector<uint16_t>(set.names.size(), 0)));
            b.table(t + 8, set.names.empty() ? Bytes{} : beNameTable(set.names));
            b.table(t + 12, set.texMtxIds).table(t + 16, beF32s(set.centres)).table(t + 20, beF32s(set.scales));
            b.table(t + 24, beS16s(set.rotations)).table(t + 28, beF32s(set.translations));
        }
        return b.bytes();
    }
};

// TPT1: per material (value count, first index), names, u16 texture numbers.
struct TptBlock {
    uint8_t mode = 2;
    int16_t frames = 0;
    std::vector<std::string> names;
    std::vector<AnmChannel> table;
    std::vector<uint16_t> numbers;
    std::vector<uint8_t> slots; // texture slot of each track; 0xAB past the list

    Bytes bytes() const {
        AnmBlockWriter b("TPT1", 32);
        b.prefix(mode, frames).u16(12, uint16_t(names.size())).u16(14, uint16_t(numbers.size()));
        BeWriter t;
        for (size_t i = 0; i < table.size(); i++) {
            const uint8_t slot = i < slots.size() ? slots[i] : 0xAB;
            t.u16(table[i][0]).u16(table[i][1]).u8(slot).u8(0xCD).u16(0x1234);
        }
        b.table(16, t.data()).table(20, beU16s(numbers));
        b.table(24, beU16s(std::vector<uint16_t>(names.size(), 0))).table(28, beNameTable(names));
        return b.bytes();
    }
};

// VAF1: a channel per shape and byte values.
struct VafBlock {
    uint8_t mode = 2;
    int16_t frames = 0;
    std::vector<AnmChannel> table;
    std::vector<uint8_t> values;

    Bytes bytes() const {
        AnmBlockWriter b("VAF1", 24);
        b.prefix(mode, frames).u16(12, uint16_t(table.size())).u16(14, uint16_t(values.size()));
        return b.table(16, beChannels(table)).table(20, values).bytes();
    }
};

// CLF1 / CLK1: a channel (CLF1) or track (CLK1) per cluster and f32
// weights (keys for CLK1).
struct ClBlock {
    bool key = false;
    uint8_t mode = 2;
    int16_t frames = 0;
    Bytes table;
    std::vector<float> weights;
    uint16_t clusters = 0;

    Bytes bytes() const {
        AnmBlockWriter b(key ? "CLK1" : "CLF1", 24);
        b.prefix(mode, frames).u16(12, clusters).u16(14, uint16_t(weights.size()));
        return b.table(16, table).table(20, beF32s(weights)).bytes();
    }
};

// VCF1 / VCK1, the layout this library chose: per colour kind an entry
// table (four channels or tracks per entry), a vertex-list table (count,
// first index) and the u16 vertex indices; then the four value tables.
struct VcBlock {
    bool key = false;
    uint8_t mode = 2;
    int16_t frames = 0;
    std::array<Bytes, 2> entries;                       // beChannels / beTracks
    std::array<std::vector<AnmChannel>, 2> vertexLists; // (count, first)
    std::array<std::vector<uint16_t>, 2> vertexIndices;
    std::array<std::vector<int16_t>, 4> values; // bytes for VCF1

    Bytes bytes() const {
        AnmBlockWriter b(key ? "VCK1" : "VCF1", 64);
        b.prefix(mode, frames);
        for (int k = 0; k < 2; k++) b.u16(size_t(12 + 2 * k), uint16_t(vertexLists[size_t(k)].size()));
        for (int c = 0; c < 4; c++) b.u16(size_t(16 + 2 * c), uint16_t(values[size_t(c)].size()));
        for (int k = 0; k < 2; k++) {
            b.table(size_t(24 + 4 * k), entries[size_t(k)])
                .table(size_t(32 + 4 * k), beChannels(vertexLists[size_t(k)]));
            b.table(size_t(40 + 4 * k), beU16s(vertexIndices[size_t(k)]));
        }
        for (int c = 0; c < 4; c++) {
            const std::vector<int16_t>& v = values[size_t(c)];
            Bytes raw;
            for (int16_t x : v) raw.push_back(uint8_t(x));
            b.table(size_t(48 + 4 * c), key ? beS16s(v) : raw);
        }
        return b.bytes();
    }
};

// A looping texture-matrix animation of 10 frames on a material "a".
inline std::vector<uint8_t> loopingTexMtxAnimation() {
    TtkBlock t;
    t.frames = 10;
    t.first.names = {"a"};
    t.first.table = std::vector<AnmTrack>(9, {1, 0, 0});
    t.first.texMtxIds = {0};
    t.first.centres = {0.0f, 0.0f, 0.0f};
    t.first.scales = {1.0f};
    t.first.rotations = {0};
    t.first.translations = {0.0f};
    return anmFile("btk1", {t.bytes()});
}

// A colour animation of `frames` frames on colour register 0 of a material
// "m", one key per channel.
inline std::vector<uint8_t> tevColourAnimation(int16_t frames) {
    TrkBlock r;
    r.frames = frames;
    r.color.names = {"m"};
    r.color.entries = {{{AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}}, 0}};
    for (auto& channel : r.color.values) channel = {0, 255, 0};
    return anmFile("brk1", {r.bytes()});
}

// A key colour animation ("bpk1") of `frames` frames on material colour 0
// of a material `name`: every channel keyed at frame 0 with `atFirst` and at
// frame 1 with `atSecond`, flat tangents.
inline std::vector<uint8_t> materialColourAnimation(const std::string& name, std::array<uint8_t, 4> atFirst,
                                                    std::array<uint8_t, 4> atSecond, int16_t frames = 1) {
    PaBlock p;
    p.key = true;
    p.mode = 0;
    p.frames = frames;
    p.names = {name};
    p.table = beTracks(std::vector<AnmTrack>(4, AnmTrack{2, 0, 0}));
    for (size_t c = 0; c < 4; c++) p.values[c] = {0, int16_t(atFirst[c]), 0, 1, int16_t(atSecond[c]), 0};
    return anmFile("bpk1", {p.bytes()});
}

} // namespace zbtest
