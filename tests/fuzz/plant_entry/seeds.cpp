// Writes the seed corpus of the plant harness: generator entries of each
// fruit type in both forms and versions, one cut short, and parameter files
// whole, cut and in the binary form.
#include <string>
#include <vector>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(plant_entry, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 1;
    for (int type = 0; type <= 3; ++type) {
        const std::string n = std::to_string(type);
        folder.put(("text_" + n).c_str(), std::string(1, char(3)) + "\t" + n + "\t#type\r\n");
        folder.put(("binary_" + n).c_str(), std::vector<uint8_t>{2, 0, uint8_t(type)});
        folder.put(("old_" + n).c_str(), std::vector<uint8_t>{0, 0, uint8_t(type)});
    }
    folder.put("binary_cut", std::vector<uint8_t>{2, 0});
    const std::string parms = ParamTextWriter()
                                  .begin("Plant::Parms")
                                  .entry("p000", 4, "20.000000", "grow")
                                  .entry("p002", 4, "500.000000", "drop")
                                  .end()
                                  .str();
    folder.put("parms_text", std::string(1, char(5)) + parms);
    folder.put("parms_cut", std::string(1, char(5)) + parms.substr(0, parms.size() / 2));
    const std::string binary = ParamBinaryWriter().entryFloat("p000", 20).entryFloat("p003", 5).end().str();
    folder.put("parms_binary", std::string(1, char(4)) + binary);
    return 0;
}
