// Writes the seed corpus of the cache-file harness: a well-formed file, one
// with bytes after its binary, and hand-made bad ones (lengths 0, 0x4000000
// and one too many, another magic, a cut header, an empty file).
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::vector<uint8_t> cache_file(const char* magic, uint32_t format, uint32_t length, size_t body) {
    std::vector<uint8_t> f(magic, magic + 4);
    for (uint32_t v : {format, length})
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
    for (size_t i = 0; i < body; ++i) f.push_back(static_cast<uint8_t>(i * 37));
    return f;
}

} // namespace

ZB_SEED_WRITER(binary_cache_file, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("good.bin", cache_file("NPB1", 0x8E21, 64, 64));
    folder.put("trailing.bin", cache_file("NPB1", 1, 16, 40));
    folder.put("length-zero.bin", cache_file("NPB1", 1, 0, 8));
    folder.put("length-huge.bin", cache_file("NPB1", 1, 0x4000000, 8));
    folder.put("one-short.bin", cache_file("NPB1", 1, 33, 32));
    folder.put("magic.bin", cache_file("NPB2", 1, 8, 8));
    std::vector<uint8_t> cut = cache_file("NPB1", 1, 8, 0);
    cut.resize(9);
    folder.put("header-cut.bin", cut);
    folder.put("empty.bin", std::string());
    return 0;
}
