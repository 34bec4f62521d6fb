// Reads an NHM1 mesh file back for the tests: header, joints, and per part
// its texture size, flags, vertices and pixels. Little-endian, as written.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zbtest {

// Parses a whole mesh held in a string into plain structs in one forward pass. readNhm moves a
// single cursor over the bytes, checks that a block fits before decoding it, and fills the structs
// field by field, so their padding plays no part. Input that is too short or lacks the magic
// returns early with what was read so far.
struct NhmFileVertex {
    float position[3], normal[3], uv[2];
    std::uint8_t joints[4];
    float weights[4];
};

struct NhmFilePart {
    std::int32_t width = 0, height = 0, flags = 0;
    std::vector<NhmFileVertex> vertices;
    std::string pixels;
};

struct NhmFile {
    bool ok = false;
    std::uint32_t version = 0;
    std::vector<std::string> jointNames;
    std::vector<std::vector<float>> jointMatrices;
    std::vector<NhmFilePart> parts;
};

inline NhmFile readNhm(const std::string& bytes) {
    NhmFile f;
    std::size_t at = 0;
    // The u32 and f32 readers below do no check of their own, so a need() covering their bytes has
    // to come first.
    const auto need = [&](std::size_t n) { return at + n <= bytes.size(); };
    const auto u32 = [&]() {
        std::uint32_t v = 0;
        // Lowest byte first on any host: bytes 01 02 00 00 give 0x0201, which is 513.
        for (int k = 0; k < 4; ++k) v |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(k)])) << (8 * k);
        at += 4;
        return v;
    };
    const auto f32 = [&]() {
        const std::uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    };
    if (!need(16) || bytes.compare(0, 4, "NHM1") != 0) return f;
    at = 4;
    f.version = u32();
    const std::uint32_t joints = u32(), parts = u32();
    for (std::uint32_t j = 0; j < joints; ++j) {
        if (!need(1)) return f;
        const std::size_t n = std::uint8_t(bytes[at++]);
        // The name's n bytes plus a matrix of sixteen 4-byte floats.
        if (!need(n + 64)) return f;
        f.jointNames.push_back(bytes.substr(at, n));
        at += n;
        std::vector<float> m;
        for (int k = 0; k < 16; ++k) m.push_back(f32());
        f.jointMatrices.push_back(m);
    }
    for (std::uint32_t p = 0; p < parts; ++p) {
        // Four words, or five in version 2, which adds the flags last.
        if (!need(f.version == 2 ? 20 : 16)) return f;
        NhmFilePart part;
        const std::uint32_t vertices = u32();
        part.width = std::int32_t(u32());
        part.height = std::int32_t(u32());
        const std::uint32_t pixels = u32();
        if (f.version == 2) part.flags = std::int32_t(u32());
        // A stored vertex takes 52 bytes: eight floats (32), four joint bytes and four weights
        // (16).
        if (!need(std::size_t(vertices) * 52 + pixels)) return f;
        for (std::uint32_t i = 0; i < vertices; ++i) {
            NhmFileVertex v;
            for (float& x : v.position) x = f32();
            for (float& x : v.normal) x = f32();
            for (float& x : v.uv) x = f32();
            for (std::uint8_t& j : v.joints) j = std::uint8_t(bytes[at++]);
            for (float& x : v.weights) x = f32();
            part.vertices.push_back(v);
        }
        part.pixels = bytes.substr(at, pixels);
        at += pixels;
        f.parts.push_back(std::move(part));
    }
    // Bytes left over after the last part also count as failure.
    f.ok = at == bytes.size();
    return f;
}

} // namespace zbtest
