// Writes the seed corpus of the rumble harness into the folder given as the
// only argument: the vibration parameter set as text and binary (whole and
// cut), and curve tables: whole, empty, cut inside a curve, with a negative
// type or point count, with counts larger than the text, and with falling
// and repeated times.
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/rumble_curve_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string textFile(const char* eol) {
    return ParamTextWriter(eol).begin("RumbleParms").entry("rrdm", 4, "500.000000", "Max Distance").end().str();
}

} // namespace

ZB_SEED_WRITER(rumble_parms, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.putParamSeeds(textFile, "{rrdm}", ParamBinaryWriter().entryFloat("rrdm", 600.0f).end().str());
    const std::string table = rumbleCurveTable({{{0.0f, 0.1f, 0.3f}, {0.0f, 1.0f, 0.2f}}, {{0.0f}, {1.0f}}, {}});
    folder.put("curves.txt", table);
    folder.put("curves_empty.txt", std::string("0\n"));
    folder.put("curves_cut.txt", table.substr(0, table.size() / 2));
    folder.put("curves_negative.txt", std::string("-2\n1 0 1\n"));
    folder.put("curves_negative_points.txt", std::string("2\n-4\n1 0.5 1\n"));
    folder.put("curves_huge_count.txt", std::string("2000000000\n1 0 1\n"));
    folder.put("curves_huge_points.txt", std::string("1\n2000000000 0 1\n"));
    folder.put("curves_odd_times.txt", rumbleCurveTable({{{0.5f, 0.1f, 0.1f, 2.0f}, {1.0f, 1.0f, 0.0f, 3.0f}}}));
    return 0;
}
