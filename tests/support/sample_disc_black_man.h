// The sample disc's BlackMan and its tyre, which the cave's first floor
// places in a room corner with a short drop timer (sample_disc_cave.cpp):
//  - the BlackMan, a tall box in its own colour with the joints its pose on
//    the tyre asks for (the waist, the chest, the hands' and feet's ends and
//    the limbs that follow them), its waist, chest and head parts inside a
//    sphere round it all (the hips reaching down beside the tyre), its
//    fourteen motions with the key events its states hear (the walks loop),
//    its body's texture animation and its parameters;
//  - the tyre, a flat box in another colour with its two tubes and the four
//    grip joints, its six parts "tyr1" to "tyr6", its two motions and its
//    parameters.
#pragma once

#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_colours {
inline constexpr Rgb kBlackMan = {255, 60, 140};
inline constexpr Rgb kTyre = {30, 220, 255};
} // namespace sample_colours

// Their models, motions and the body's texture animation, by path below the
// disc root.
std::vector<SampleDiscFile> sample_black_man_files();
// Their folders of the enemies' parameter archive.
void add_black_man_parameter_folders(RarcWriter::Dir& root);

} // namespace zbtest
