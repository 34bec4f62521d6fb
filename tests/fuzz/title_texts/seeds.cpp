// Writes the seed corpus of the title-text harness into the folder given as
// the only argument: a coordinate file of five groups, one with a group too
// long, one with a negative and a huge count, one cut inside a pair, and the
// scene's, the camera's, a light and a fog parameter file (whole and cut).
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::string coordinateGroup(int count, int listed) {
    std::string text = std::to_string(listed) + "\n";
    for (int i = 0; i < count; ++i) text += std::to_string(i * 3) + ".5 " + std::to_string(-i) + "\n";
    return text;
}

} // namespace

ZB_SEED_WRITER(title_texts, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::string& bytes) { folder.put(name, bytes); };

    std::string five;
    for (int g = 0; g < 5; ++g) five += coordinateGroup(g + 1, g + 1);
    put("coordinates.txt", five);
    put("long_group.txt", coordinateGroup(150, 150) + coordinateGroup(2, 2));
    put("counts.txt", "-3\n2147483647\n1 2\n3 4\n");
    put("cut_pair.txt", "2\n1.5 2.5\n3.5");
    const std::string title = ParamTextWriter("\r\n")
                                  .begin("TTitleParameters")
                                  .entry("tp04", 4, "-380.000000", "left")
                                  .entry("tp21", 4, "1.500000", "press start")
                                  .entry("tp22", 4, "2.000000", "keys")
                                  .end()
                                  .str();
    put("param_title.txt", title);
    put("param_title_cut.txt", title.substr(0, title.find("{tp21}") + 4));
    put("camera.txt",
        ParamTextWriter("\n").begin("TTitleCameraParameters").entry("cam4", 4, "40.0", "Fovy").end().str());
    const std::string light = ParamTextWriter("\r\n")
                                  .begin("TAmbParms")
                                  .entry("tl00", 4, "64", "R")
                                  .end()
                                  .begin("メインライト")
                                  .entry("tl51", 4, "900.0", "Y")
                                  .entry("tl58", 4, "400.0", "cut-off above its range")
                                  .end()
                                  .begin("スペキュラライト")
                                  .entry("sp56", 4, "32.0", "gloss")
                                  .end()
                                  .str();
    put("param_light.txt", light);
    put("param_light_cut.txt", light.substr(0, light.find("{tl58}") + 3));
    put("param_fog.txt", ParamTextWriter("\r\n")
                             .begin("TTitleFogParameters")
                             .entry("fg10", 1, "0", "off")
                             .entry("fg02", 4, "-7", "red below its range")
                             .end()
                             .str());
    return 0;
}
