// Writes the seed corpus of the tuning parameter harness: a block that
// fills every parameter, one whose counted texts are longer than their
// buffers, one whose length lies beyond the block, and the first one cut.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/tuning_params_writer.h"

namespace {
std::string tuningText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

zbtest::TuningBlockWriter everyParameter(std::string_view name, std::string_view label) {
    zbtest::TuningBlockWriter w;
    w.u8(0x32).skip(1); // head skip 2 (this byte and one more), tail skip 3
    w.u8(90).skip(1).countedText(name).s16(140).skip(2).countedText(label).fixedText("conduct", 9).skip(1).skip(3);
    return w.skip(3);
}
} // namespace

ZB_SEED_WRITER(tuning_params, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string full = tuningText(everyParameter("forest", "day").bytes());
    folder.put("full.bin", full);
    folder.put("long-texts.bin", tuningText(everyParameter("a name far too long for it", "labels").bytes()));
    folder.put("lying-length.bin", tuningText(zbtest::TuningBlockWriter().u8(0).u8(1).countedText("x", 50000).bytes()));
    folder.put("cut.bin", full.substr(0, full.size() / 2));
    return 0;
}
