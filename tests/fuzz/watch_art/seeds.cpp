// Writes the seed corpus of the watch art harness: a small archive of each
// supported texture format, compressed and plain, cut short, with a damaged
// expanded size and with its tables pushed past the end.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/watch_art_files.h"

ZB_SEED_WRITER(watch_art, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    const uint8_t formats[] = {0, 1, 2, 3, 4, 5, 6, 14, 9};
    for (uint8_t f : formats)
        files.push_back(
            {"f" + std::to_string(f) + ".bti", zbtest::watchTexture(f, 12, 10, std::vector<uint8_t>(256, 0x5A))});
    files.push_back({"big.bti", zbtest::watchSolidTexture(200, 8, 10, 200, 30, 128)});
    const std::vector<uint8_t> plain = zbtest::watchArchive(files, false);
    const std::vector<uint8_t> packed = zbtest::watchArchive(files);
    folder.put("plain.szs", plain);
    folder.put("packed.szs", packed);
    folder.put("cut_plain.szs", std::vector<uint8_t>(plain.begin(), plain.begin() + std::ptrdiff_t(plain.size() / 2)));
    folder.put("cut_packed.szs",
               std::vector<uint8_t>(packed.begin(), packed.begin() + std::ptrdiff_t(packed.size() / 2)));
    std::vector<uint8_t> huge = packed;
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
    folder.put("huge_size.szs", huge);
    std::vector<uint8_t> tables = plain;
    tables[0x2C] = 0x7F;
    folder.put("tables_past_end.szs", tables);
    folder.put("empty.szs", std::string());
    return 0;
}
