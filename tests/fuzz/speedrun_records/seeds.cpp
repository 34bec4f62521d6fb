// Writes the seed corpus of the speedrun readers' harness: a records file
// with every kind of line, one cut in a line, one with CR LF ends and lines
// past the reader's length; a practice point whole, cut in its payload and
// with a wrong tag; each behind the two bytes the harness reads first.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::vector<std::uint8_t> behind(std::uint8_t kind, std::uint8_t size, const std::string& file) {
    return zbtest::behindHarnessBytes({kind, size}, std::vector<std::uint8_t>(file.begin(), file.end()));
}

std::string practicePoint(std::uint32_t tag, std::uint32_t size, std::size_t payload) {
    std::string out;
    for (std::uint32_t word : {tag, size})
        for (int i = 0; i < 4; ++i) out += char(word >> (8 * i));
    out += std::string(payload, '\x5a');
    return out;
}

} // namespace

ZB_SEED_WRITER(speedrun_records, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const std::string records =
        "# Open Sapphel - registro del modo Speedrun\n"
        "pb=5000000|4|2026-01-01\nsplit=1800000|Hollow of Quiet 1\n"
        "split=3600000|Pit of Fangs 1\nsplit=5000000|Debt Paid\n"
        "best=1700000|Hollow of Quiet 1\nbest=1200000|Debt Paid\n"
        "recent=5000000|4|2026-01-01\nrecent=5100000|5|2025-12-31\n";
    seeds.put("records", behind(0, 0, records));
    seeds.put("records_cut", behind(0, 0, records.substr(0, 70)));
    std::string crlf;
    for (char c : records) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    seeds.put("records_crlf", behind(0, 0, crlf));
    seeds.put("records_long_lines", behind(0, 0, "split=1|" + std::string(300, 'n') + "\npb=x|1|d\nbest=|\n"));
    constexpr std::uint32_t kTag = 0x50524143;
    seeds.put("point", behind(1, 0, practicePoint(kTag, 49024, 49024)));
    seeds.put("point_small", behind(1, 15, practicePoint(kTag, 8, 8)));
    seeds.put("point_cut", behind(1, 15, practicePoint(kTag, 8, 5)));
    seeds.put("point_wrong_tag", behind(1, 15, practicePoint(kTag ^ 1, 8, 8)));
    return 0;
}
