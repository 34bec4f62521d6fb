// Writes the seed corpus of the pellet-settings harness into the folder given
// as the only argument: whole text and binary settings (the first byte picks
// the mode: 1 text, 0 binary), each cut short, and garbage tokens.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(enemy_pellet_info, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& data) { std::ofstream(dir / name, std::ios::binary) << data; };
    const std::string text = std::string("\x01") +
                             "\t3 \t\t# Pellet color \r\n\t1 \t\t# Pellet size \r\n"
                             "\t1 \t\t# Pellet Min \r\n\t8 \t\t# Pellet Max \r\n"
                             "\t0.500000 \t\t# Pellet Min \r\n";
    const std::vector<uint8_t> raw = zbtest::BeWriter().u8(0).u8(3).u8(1).u8(1).u8(8).f32(0.5f).data();
    const std::string binary(raw.begin(), raw.end());
    put("text.txt", text);
    put("text_cut.txt", text.substr(0, text.size() / 2));
    put("binary.bin", binary);
    put("binary_cut.bin", binary.substr(0, 6));
    put("garbage.txt", "\x01x y # 1\r\n{}");
    return 0;
}
