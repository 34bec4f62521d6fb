// Writes the seed corpus of the audio init data harness: a full init data
// (table, lists, categories, effect lines, a kept block), the end word alone
// and the full one cut short.
#include <string>

#include "tests/support/audio_init_data_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {
// The range copy takes the length from the vector, so zero bytes inside the binary data stay in
// the seed.
std::string initDataText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
} // namespace

// One complete file is built first and both cut seeds are taken from its bytes, so a change to the
// full layout also moves where the cuts fall. If the folder does not open, the run ends with 2
// before any seed is put.
ZB_SEED_WRITER(audio_init_data, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::SoundInfoTable table;
    // The same six records go into each of the three slots, giving indexes 0 to 5. Priorities run
    // from 0 to 100 in steps of 20; index 3, for example, gets 60 and, being odd, flags 0x20.
    for (uint8_t i = 0; i < 6; ++i) {
        zbtest::SoundInfoRecord r;
        r.priority = uint8_t(20 * i);
        r.flags = i % 2 ? 0x20u : 0x80000u;
        table.slots[1].push_back(r);
        table.slots[16].push_back(r);
        table.slots[17].push_back(r);
    }
    zbtest::EffectLineConfig lines[4];
    lines[0].units = 8;
    const std::string full = initDataText(zbtest::InitDataWriter()
                                              .infoTable(table)
                                              .bankList({0, 0, 1})
                                              .waveList({0, 0, 0})
                                              .categoryTables(zbtest::category_tables({{{2, 4}, {3, 2}}}))
                                              .effectLines(zbtest::effect_line_block(1, lines))
                                              .keptBlock(std::vector<uint8_t>(40, 1))
                                              .blockCommand(5, zbtest::stream_name_table({"a.strm", "b.strm"}))
                                              .bytes());
    folder.put("full.aaf", full);
    // The count constructor gives four real zero bytes; a plain literal of zeros would be read as
    // an empty C string.
    folder.put("end.aaf", std::string(4, '\0'));
    folder.put("cut-commands.aaf", full.substr(0, 30));
    folder.put("cut-blocks.aaf", full.substr(0, full.size() / 2));
    return 0;
}
