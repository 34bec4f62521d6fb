// Writes the seed corpus of the bank-table harness into the folder given as
// the only argument: two tables in a row, empty tables, a bank table cut
// inside an entry, one without its closing word, and a table of 256 entries.
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/sound_bank_tables.h"

ZB_SEED_WRITER(sound_bank_tables, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::BeWriter both;
    zbtest::writeSoundBankTable(both, {{0x60, 0, 0}, {0x80, 0, 1}});
    zbtest::writeSoundBankTable(both, {{0xA0}, {0xC0}});
    folder.put("two_tables.bin", both.data());
    folder.put("empty.bin", std::vector<uint8_t>(8, 0));
    std::vector<uint8_t> cut = zbtest::soundBankTable({{0x60, 0, 0}, {0x80, 0, 1}});
    cut.resize(18);
    folder.put("cut_in_entry.bin", cut);
    folder.put("unclosed.bin", zbtest::soundBankTable({{0x60, 0, 0}}, false));
    folder.put("too_many.bin", zbtest::soundBankTable(std::vector<zbtest::SoundBankEntry>(256, {0x40})));
    return 0;
}
