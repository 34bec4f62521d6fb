// Writes the seed corpus of the Yay0 harness into the folder given as the
// only argument.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/yaz_writer.h"

using namespace zbtest;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    put("short.szp", Yay0Writer().literals("abc").ref(3, 7).finish());
    put("long-ref.szp", Yay0Writer().literals("ab").ref(2, 18).ref(1, 273).literals("xyz").finish());
    std::string text;
    for (int i = 0; i < 300; ++i) text += "treasure " + std::to_string(i % 23) + " onion\n";
    const std::vector<uint8_t> packed = yay0_compress(std::vector<uint8_t>(text.begin(), text.end()));
    put("text.szp", packed);
    std::vector<uint8_t> cut = packed;
    cut.resize(cut.size() - 30);
    put("cut.szp", cut);
    put("bad-ref.szp", Yay0Writer().literal('a').ref(2, 3).finish());
    return 0;
}
