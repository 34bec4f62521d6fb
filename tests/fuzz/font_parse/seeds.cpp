// Writes the seed corpus of the font parser harness: small fonts in both byte
// orders with every map kind, and damaged copies.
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
            std::vector<uint8_t> cut = font;
            cut.resize(cut.size() * 2 / 3);
            folder.put((name + "-cut.bfn").c_str(), cut);
            std::vector<uint8_t> bad = font;
            bad[bad.size() / 2] ^= 0xFF;
            bad[44] ^= 0x40; // inside the first block's fields
            folder.put((name + "-bad.bfn").c_str(), bad);
        }
    }
    return 0;
}
