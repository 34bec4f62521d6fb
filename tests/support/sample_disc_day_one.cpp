#include "tests/support/sample_disc_day_one.h"

#include <string>

#include "tests/support/course_files.h"
#include "tests/support/param_file_writer.h"

namespace zbtest {

namespace {

// The Zibbet's colour index of the red ones (the Onions' order: blue, red,
// yellow).
constexpr int kRedColour = 1;

// A Zibbet entry of kind "zibi": its colour, how many and whether they live
// wild (waiting to be met rather than joining a squad).
GeneratorRecord wild_reds_generator() {
    GeneratorRecord g;
    g.kind = "zibi";
    g.payloadVersion = "0001";
    g.name = "wild reds";
    g.position[0] = sample_day_one::kWildRedsAt[0];
    g.position[2] = sample_day_one::kWildRedsAt[1];
    g.params = ParamTextWriter()
                   .begin("object type")
                   .entry("p000", 4, std::to_string(kRedColour), "colour")
                   .entry("p001", 4, std::to_string(sample_day_one::kWildReds), "count")
                   .entry("p002", 4, "1", "wild (1=yes)")
                   .end()
                   .str();
    return g;
}

} // namespace

std::vector<SampleDiscFile> sample_day_one_files() {
    const std::string text = generatorFileText("v0.1", {wild_reds_generator()});
    return {{"user/Yovan/sample/day/0.txt", {text.begin(), text.end()}}};
}

} // namespace zbtest
