// Writes the seed corpus of the mail-table harness into the folder given as
// the only argument: a mail record (read set and history) followed by a
// table of one mail per category, the same cut short, with a name that runs
// off the end, with a count past its records, and a record alone.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/mail_table_writer.h"
#include "tests/support/seed_writer.h"

namespace {

std::string mailRecord() {
    std::string s;
    for (int i = 0; i < 16; ++i) s += char(i == 15 ? 0x05 : 0);
    for (int i = 0; i < 20; ++i) s += char(i == 0 ? 2 : i == 1 ? 0xFE : 0xFF);
    return s;
}

std::string bytesOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

} // namespace

ZB_SEED_WRITER(mail_table, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& data) { std::ofstream(dir / name, std::ios::binary) << data; };
    const std::string table = bytesOf(zbtest::mail_table_bin(zbtest::mail_per_category()));
    put("table.bin", mailRecord() + table);
    put("table_truncated.bin", mailRecord() + table.substr(0, table.size() / 2));
    std::string unterminated = bytesOf(zbtest::mail_table_bin({zbtest::MailRecord{1, 49, 0, 0, "abcdefg"}}));
    put("name_unterminated.bin", mailRecord() + unterminated.substr(0, 19));
    std::string counted = table;
    counted[3] = 100;
    put("count_past_records.bin", mailRecord() + counted);
    put("record_only.bin", mailRecord());
    return 0;
}
