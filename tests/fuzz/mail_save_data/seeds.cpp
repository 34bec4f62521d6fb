// Writes the seed corpus of the mail-record harness into the folder given as
// the only argument: the record as the save writes it, in text (36 decimal
// values) and in binary (36 bytes), cut short, with values past a byte and
// with no values at all.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/seed_writer.h"

namespace {

std::string mailText(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(i < 16 ? (i * 17) % 256 : 255 - i) + " ";
    return s;
}

} // namespace

ZB_SEED_WRITER(mail_save_data, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& data) { std::ofstream(dir / name, std::ios::binary) << data; };
    put("text.txt", mailText(36));
    put("text_truncated.txt", mailText(20));
    put("text_wide.txt", "300 -1 99999999999 # a comment\r\n" + mailText(33));
    std::string binary;
    for (int i = 0; i < 36; ++i) binary += char(i < 16 ? i : 0xFF);
    put("binary.bin", binary);
    put("binary_truncated.bin", binary.substr(0, 17));
    put("empty.bin", "");
    return 0;
}
