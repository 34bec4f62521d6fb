// Writes the seed corpus of the pole payload harness into the folder given as
// the only argument: the text form as written (first byte 1: text, version
// "0000"), another version (3), the binary form (0), each cut short, and
// garbage tokens.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(elec_pole_payload, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& data) { std::ofstream(dir / name, std::ios::binary) << data; };
    const std::string text = "\t150.000000 \t\t# distance \r\n";
    put("text.txt", "\x01" + text);
    put("text_cut.txt", "\x01" + text.substr(0, 4));
    put("other_version.txt", "\x03" + text);
    const std::vector<uint8_t> raw = zbtest::BeWriter().u8(0).f32(150.0f).data();
    const std::string binary(raw.begin(), raw.end());
    put("binary.bin", binary);
    put("binary_cut.bin", binary.substr(0, 3));
    put("garbage.txt", "\x01nan inf 1e99 -x\r\n");
    put("empty.txt", "\x01");
    return 0;
}
