// Writes the seed corpus of the onion entry harness: each type in both
// forms and both versions, and a text entry cut after its type.
#include <string>
#include <vector>

#include "tests/support/onyon_entry_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(onyon_entry, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 1;
    int n = 0;
    for (int type = 0; type <= 5; ++type)
        for (bool withFlag : {true, false}) {
            OnyonEntry e;
            e.type = type;
            e.afterBoot = type % 2 == 0;
            e.withFlag = withFlag;
            const char version = withFlag ? 2 : 0;
            std::string text(1, char(version | 1));
            text += onyonEntryText(e);
            folder.put(("text_" + std::to_string(n)).c_str(), text);
            std::vector<uint8_t> binary = {uint8_t(version)};
            const std::vector<uint8_t> body = onyonEntryBinary(e);
            binary.insert(binary.end(), body.begin(), body.end());
            folder.put(("binary_" + std::to_string(n)).c_str(), binary);
            ++n;
        }
    folder.put("text_cut", std::string("\x03\t1\t# onyon index\r\n"));
    return 0;
}
