// The photo tests' small pictures and the PNG file's chunk list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zbtest {

struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};

// The chunks after the signature; empty when the file is not a PNG.
inline std::vector<PngChunk> pngChunks(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<PngChunk> chunks;
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return chunks;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t len = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 |
                             uint32_t(file[at + 3]);
        if (at + 12 + len > file.size()) break;
        PngChunk c;
        c.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
        c.data.assign(file.begin() + long(at + 8), file.begin() + long(at + 8 + len));
        chunks.push_back(std::move(c));
        at += 12 + len;
    }
    return chunks;
}

// A picture with smooth and noisy parts, RGB rows from the top.
inline std::vector<uint8_t> photoTestRgb(int w, int h) {
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            seed = seed * 1103515245u + 12345u;
            p[0] = uint8_t(x * 2);
            p[1] = uint8_t(y * 3);
            p[2] = x > w / 2 ? uint8_t(seed >> 24) : uint8_t(x + y);
        }
    }
    return rgb;
}

} // namespace zbtest
