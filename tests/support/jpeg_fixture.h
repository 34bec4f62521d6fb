// JPEG pictures for test fixtures, made by stb_image_write (the implementation
// comes with the stb library the console host links).
#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <vector>

namespace zbtest {

// A JPEG of an RGB picture as stb_image_write makes it.
inline std::vector<uint8_t> jpeg_of(const std::vector<uint8_t>& rgb, int w, int h, int quality = 90) {
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 3, rgb.data(), quality);
    return out;
}

} // namespace zbtest
