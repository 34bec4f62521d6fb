// Particle resource archives (".qpc") for tests, written big-endian from the
// format's tables: a header, resources of any blocks, and texture entries
// with a 4 x 4 I8 image. A block is its bytes with fields set at offsets; the
// factories give each kind its layout size and the values a test needs most.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest::qpc {

struct Block {
    std::vector<uint8_t> bytes; // the whole block, header included

    Block(const char* tag, size_t size) : bytes(size, 0) {
        std::memcpy(bytes.data(), tag, 4);
        setSize(uint32_t(size));
    }
    Block& setSize(uint32_t size) { return u32(4, size); }
    Block& u8(size_t at, uint8_t v) {
        grow(at + 1);
        bytes[at] = v;
        return *this;
    }
    Block& u16(size_t at, uint16_t v) { return u8(at, uint8_t(v >> 8)).u8(at + 1, uint8_t(v)); }
    Block& s16(size_t at, int16_t v) { return u16(at, uint16_t(v)); }
    Block& u32(size_t at, uint32_t v) { return u16(at, uint16_t(v >> 16)).u16(at + 2, uint16_t(v)); }
    Block& f32(size_t at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(at, bits);
    }
    Block& vec(size_t at, float x, float y, float z) { return f32(at, x).f32(at + 4, y).f32(at + 8, z); }
    Block& rgba(size_t at, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return u8(at, r).u8(at + 1, g).u8(at + 2, b).u8(at + 3, a);
    }
    Block& append(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return setSize(uint32_t(bytes.size()));
    }

private:
    void grow(size_t n) {
        if (bytes.size() < n) {
            bytes.resize(n, 0);
            setSize(uint32_t(bytes.size()));
        }
    }
};

// "BEM1": flags with the volume kind in bits 8-10; scale 1, direction +Z,
// lifetime 10, rate 1, air resistance 1, everything else 0.
inline Block emitter(uint32_t flags = 0, uint32_t volume = 4) {
    Block b("BEM1", 0x7C);
    b.u32(0x08, flags | (volume << 8));
    b.vec(0x10, 1, 1, 1).vec(0x28, 0, 0, 1);
    b.f32(0x4C, 1.0f).f32(0x60, 1.0f).f32(0x58, 1.0f);
    b.s16(0x72, 10);
    return b;
}
// Offsets of "BEM1" values.
enum EmitterField : size_t {
    kSpeedFromCentre = 0x34,
    kSpeedFromAxis = 0x38,
    kRandomSpeed = 0x3C,
    kSpeedAlongDirection = 0x40,
    kRate = 0x4C,
    kRateRandom = 0x50,
    kLifetimeRandom = 0x54,
    kAirResistance = 0x60,
    kMaxFrame = 0x6E,
    kStartFrame = 0x70,
    kLifetime = 0x72,
    kVolumeSize = 0x74,
    kDivision = 0x76,
    kRateStep = 0x78,
};

// "BSP1" with the point shape, white colours and nothing animated.
inline Block baseShape(uint32_t flags = 0) {
    Block b("BSP1", 0x34);
    b.u32(0x08, flags).f32(0x10, 1).f32(0x14, 1);
    b.rgba(0x26, 255, 255, 255, 255).rgba(0x2A, 255, 255, 255, 255);
    return b;
}
struct ColorKey {
    uint16_t frame;
    uint8_t r, g, b, a;
};
// Adds a primary-colour key table (animated) of `length` frames to a "BSP1".
inline Block& primaryKeys(Block& b, const std::vector<ColorKey>& keys, uint16_t length, uint8_t kind = 0) {
    const size_t at = b.bytes.size();
    std::vector<uint8_t> table;
    for (const ColorKey& k : keys)
        table.insert(table.end(), {uint8_t(k.frame >> 8), uint8_t(k.frame), k.r, k.g, k.b, k.a});
    b.append(table);
    b.u16(0x0C, uint16_t(at)).u8(0x22, uint8_t(keys.size())).u16(0x24, length);
    return b.u8(0x21, uint8_t(b.bytes[0x21] | 0x02 | (kind << 4)));
}
// Adds a texture index animation table of the kind to a "BSP1" without
// texture coordinate animation.
inline Block& textureAnimation(Block& b, const std::vector<uint8_t>& entries, uint8_t kind) {
    b.u8(0x1E, uint8_t(1 | (kind << 2))).u8(0x1F, uint8_t(entries.size()));
    std::vector<uint8_t> tail(entries);
    if (b.bytes.size() < 0x34) b.bytes.resize(0x34);
    b.bytes.insert(b.bytes.begin() + 0x34, tail.begin(), tail.end());
    return b.setSize(uint32_t(b.bytes.size()));
}

inline Block extraShape(uint32_t flags) {
    Block b("ESP1", 0x60);
    b.u32(0x08, flags);
    b.f32(0x10, 1.0f).f32(0x30, 1.0f).f32(0x38, 1.0f); // scale-out and alpha-out start 1, alpha base 1
    return b;
}

// "SSP1": lifetime 10, one child per creation at every tick from birth.
inline Block childShape(uint32_t flags = 0) {
    Block b("SSP1", 0x48);
    b.u32(0x08, flags).f32(0x20, 1).f32(0x24, 1);
    b.rgba(0x34, 255, 255, 255, 255).rgba(0x38, 255, 255, 255, 255);
    b.s16(0x40, 10).s16(0x42, 1);
    return b;
}
enum ChildField : size_t {
    kChildGravity = 0x1C,
    kChildTiming = 0x3C,
    kChildLifetime = 0x40,
    kChildCount = 0x42,
    kChildStep = 0x44,
};

// "FLD1" of a kind, adding to the velocity of `addTo`, with a magnitude.
inline Block field(uint32_t kind, float magnitude, uint32_t addTo = 0, uint32_t flags = 0) {
    Block b("FLD1", 0x44);
    b.u32(0x08, kind | (addTo << 8) | flags).f32(0x24, magnitude);
    return b;
}
enum FieldField : size_t {
    kFieldPosition = 0x0C,
    kFieldDirection = 0x18,
    kFieldParam3 = 0x2C,
    kFadeInEnd = 0x30,
    kFadeOutStart = 0x34,
    kEnterTime = 0x38,
    kDisappearTime = 0x3C,
    kRandomCycle = 0x40,
};

struct CurveKey {
    float time, value, inSlope, outSlope;
};
inline Block keyCurve(uint8_t target, const std::vector<CurveKey>& keys, bool loop) {
    Block b("KFA1", 0x0C + 16 * keys.size());
    b.u8(0x08, target).u8(0x09, uint8_t(keys.size())).u8(0x0B, loop ? 1 : 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        const size_t at = 0x0C + 16 * i;
        b.f32(at, keys[i].time).f32(at + 4, keys[i].value).f32(at + 8, keys[i].inSlope).f32(at + 12, keys[i].outSlope);
    }
    return b;
}

inline Block textureTable(const std::vector<uint16_t>& entries) {
    Block b("TDB1", 8 + 2 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) b.u16(8 + 2 * i, entries[i]);
    return b;
}

struct Resource {
    uint16_t userIndex = 0;
    std::vector<Block> blocks;
    int fieldCount = -1; // -1: counted from the blocks
    int keyCount = -1;
    uint8_t byte6 = 0;
};

// A resource of the two blocks every resource has, plus more.
inline Resource resource(uint16_t userIndex, Block bem, std::vector<Block> more = {}) {
    Resource r;
    r.userIndex = userIndex;
    r.blocks.push_back(std::move(bem));
    r.blocks.push_back(baseShape());
    for (Block& b : more) r.blocks.push_back(std::move(b));
    return r;
}

struct Texture {
    std::string name;
    uint8_t mark = 0; // byte 0x19 of the image header (0xA5: already converted)
    uint16_t width = 4;
};

inline std::vector<uint8_t> write(const std::vector<Resource>& resources, const std::vector<Texture>& textures = {},
                                  const char* version = "2-10") {
    BeWriter w;
    w.tag("QPAC").tag(version).u16(uint16_t(resources.size())).u16(uint16_t(textures.size())).u32(0);
    for (const Resource& r : resources) {
        int fields = 0, keys = 0;
        for (const Block& b : r.blocks) {
            fields += std::memcmp(b.bytes.data(), "FLD1", 4) == 0;
            keys += std::memcmp(b.bytes.data(), "KFA1", 4) == 0;
        }
        w.u16(r.userIndex).u16(uint16_t(r.blocks.size()));
        w.u8(uint8_t(r.fieldCount < 0 ? fields : r.fieldCount)).u8(uint8_t(r.keyCount < 0 ? keys : r.keyCount));
        w.u8(r.byte6).u8(0);
        for (const Block& b : r.blocks) w.bytes(b.bytes.data(), b.bytes.size());
    }
    w.patch_u32(0x0C, uint32_t(w.size()));
    for (const Texture& t : textures) {
        // A 4 x 4 I8 image fills one 8 x 4 tile of 32 bytes.
        constexpr uint32_t kImageBytes = 32;
        constexpr uint32_t kEntrySize = 0x20 + 0x20 + kImageBytes;
        w.tag("TEX1").u32(kEntrySize).u32(0).text(t.name, 0x14);
        // Image header: I8, w x 4, clamp, one image right after the header.
        w.u8(1).u8(0).u16(t.width).u16(4).u8(0).u8(0).u8(0).u8(0).u16(0).u32(0);
        w.u8(0).u8(0).u8(0).u8(0).u8(1).u8(1).s8(0).s8(0).u8(1).u8(t.mark).s16(0).u32(0x20);
        for (uint32_t i = 0; i < kImageBytes; ++i) w.u8(uint8_t(i * 8));
        // A header marked as converted is already in host (little-endian) order.
        if (t.mark == 0xA5) {
            uint8_t* h = w.data().data() + w.size() - kImageBytes - 0x20;
            for (size_t at : {0x02, 0x04, 0x0A, 0x1A}) std::swap(h[at], h[at + 1]);
            for (size_t at : {0x0C, 0x1C}) {
                std::swap(h[at], h[at + 3]);
                std::swap(h[at + 1], h[at + 2]);
            }
        }
    }
    return w.data();
}

} // namespace zbtest::qpc
