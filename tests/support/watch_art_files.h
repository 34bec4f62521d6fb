// Small stand-ins for the game's 2D HUD textures that the wrist watch reads:
// texture entries (a 32-byte header and a level-0 image) and layout archives
// (RARC, Yaz0-compressed) holding them by name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

// A texture entry of `format` with its image bytes after the header.
inline std::vector<uint8_t> watchTexture(uint8_t format, uint16_t width, uint16_t height,
                                         const std::vector<uint8_t>& image, uint8_t images = 1) {
    TimgFields f;
    f.format = format;
    f.width = width;
    f.height = height;
    f.image_count = images;
    return write_timg(f, image);
}

// An RGBA8 entry (format 6) of one straight colour; the image is tiled as 4 x 4
// blocks of (alpha, red) pairs then (green, blue) pairs.
inline std::vector<uint8_t> watchSolidTexture(uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b,
                                              uint8_t a = 255) {
    const size_t blocks = size_t((width + 3) / 4) * ((height + 3) / 4);
    std::vector<uint8_t> image;
    image.reserve(blocks * 64);
    for (size_t i = 0; i < blocks; ++i) {
        for (int t = 0; t < 16; ++t) image.insert(image.end(), {a, r});
        for (int t = 0; t < 16; ++t) image.insert(image.end(), {g, b});
    }
    return watchTexture(6, width, height, image);
}

// A layout archive of the named entries, compressed as the disc holds it.
inline std::vector<uint8_t> watchArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                                         bool compressed = true) {
    RarcWriter arc("arc");
    RarcWriter::Dir& dir = arc.root().dir("timg", "TIMG");
    for (const auto& [name, bytes] : files) dir.file(name, bytes);
    std::vector<uint8_t> image = arc.build();
    return compressed ? yaz0_compress(image) : image;
}

} // namespace zbtest
