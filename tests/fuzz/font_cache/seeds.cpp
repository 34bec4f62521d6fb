// Writes the seed corpus of the cache font harness: fonts with 32-byte blocks
// in both byte orders, the other seed fonts, and damaged copies.
#include <string>
#include <vector>

#include "tests/support/font_fuzz.h"
#include "tests/support/seed_folder.h"

int main(int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    int n = 0;
    for (bool host : {false, true}) {
        for (const auto& font : zbtest::seedFonts(host)) {
            const std::string name = std::string(host ? "host" : "big") + std::to_string(n++);
            folder.put((name + ".bfn").c_str(), font);
            std::vector<uint8_t> bad = font;
            bad[bad.size() - 40] ^= 0x80;
            folder.put((name + "-bad.bfn").c_str(), bad);
        }
    }
    return 0;
}
