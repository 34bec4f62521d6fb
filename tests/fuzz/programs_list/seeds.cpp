// Writes the seed corpus of the program-list harness: a list of two keys in
// range, one out of range, a short line, a non-hexadecimal digit, CR LF ends
// and an empty file.
#include <cstdio>
#include <string_view>
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::string key_line(unsigned stages, unsigned first_input) {
    std::vector<unsigned> k(521, 0);
    k[0] = stages;
    for (int s = 0; s < 16; ++s) {
        unsigned* r = &k[1 + 30 * s];
        r[0] = r[1] = r[2] = 15;
        r[3] = 10;
        r[4] = r[5] = r[6] = 7;
        r[7] = 5;
        r[11] = r[16] = 1;
        r[18] = 0xFF;
    }
    k[1] = first_input;
    std::string line;
    char hex[3];
    for (unsigned b : k) {
        std::snprintf(hex, sizeof hex, "%02x", b & 0xFF);
        line += hex;
    }
    return line;
}

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

} // namespace

ZB_SEED_WRITER(programs_list, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string good = key_line(1, 15), two = key_line(2, 8);
    folder.put("two-keys.list", bytes(good + "\n" + two + "\n"));
    folder.put("out-of-range.list", bytes(key_line(1, 16) + "\n" + key_line(17, 1) + "\n"));
    std::string bad = good;
    bad[10] = 'z';
    folder.put("damaged.list", bytes(good.substr(3) + "\n" + bad + "\r\n\n" + good + "\r\n"));
    folder.put("empty.list", std::string_view());
    return 0;
}
