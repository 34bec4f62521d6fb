// Writes the seed corpus of the rumble harness into the folder given as the
// only argument: the vibration parameter set as text and binary (whole and
// cut), and curve tables: whole, cut inside a curve, with a negative point
// count, and with falling and repeated times.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/param_file_writer.h"
#include "tests/support/rumble_curve_writer.h"
#include "tests/support/seed_folder.h"

using namespace zbtest;

namespace {

std::string textFile(const char* eol) {
    return ParamTextWriter(eol).begin("RumbleParms").entry("p000", 4, "500.000000", "Max Distance").end().str();
}

} // namespace

int main(int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.putParamSeeds(textFile, "{p000}", ParamBinaryWriter().entryFloat("p000", 600.0f).end().str());
    const auto table = rumbleCurveTable({{{0.0f, 0.1f, 0.3f}, {0.0f, 1.0f, 0.2f}}, {{0.0f}, {1.0f}}, {}});
    folder.put("curves.bin", table);
    folder.put("curves_cut.bin", std::vector<uint8_t>(table.begin(), table.begin() + 14));
    auto negative = table;
    negative[4] = negative[5] = negative[6] = negative[7] = 0xFF;
    folder.put("curves_negative.bin", negative);
    folder.put("curves_odd_times.bin", rumbleCurveTable({{{0.5f, 0.1f, 0.1f, 2.0f}, {1.0f, 1.0f, 0.0f, 3.0f}}}));
    return 0;
}
