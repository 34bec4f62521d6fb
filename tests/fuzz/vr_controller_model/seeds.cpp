// Writes the seed corpus of the controller-model harness into the folder
// given as the only argument: a sound triangle with and without normals and
// texture coordinates, an index at the vertex count, an empty model, a model
// not loaded and indices cut short.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "tests/support/seed_writer.h"

namespace {

std::string model(uint16_t vertices, uint8_t flags, const std::vector<uint16_t>& indices, size_t cut = 0) {
    std::string b;
    b += char(vertices & 0xFF);
    b += char(vertices >> 8);
    b += char(flags);
    b += char(indices.size());
    for (uint16_t i : indices) {
        b += char(i & 0xFF);
        b += char(i >> 8);
    }
    for (int i = 0; i < 24; ++i) b += char(i * 11);
    return cut ? b.substr(0, cut) : b;
}

} // namespace

ZB_SEED_WRITER(vr_controller_model, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    put("triangle.bin", model(3, 0, {0, 1, 2}));
    put("lit_textured.bin", model(4, 3, {0, 1, 2, 0, 2, 3}));
    put("index_at_count.bin", model(3, 0, {0, 1, 3}));
    put("index_far.bin", model(3, 3, {0, 65535, 2}));
    put("empty.bin", model(0, 0, {}));
    put("not_loaded.bin", model(3, 4, {0, 1, 2}));
    put("cut_indices.bin", model(3, 0, {0, 1, 2}, 7));
    return 0;
}
