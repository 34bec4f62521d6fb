// The sample disc's MiniHoudai: a fixed one (type 97, which turns and fires
// where it stands) on the first area, off every walk behind the start on
// the far +x side, facing the start. Its body is a box of its own colour
// with the joints its code asks for: the cannon's "kuti" at its front,
// turned so that its first axis points ahead (the shells leave along it),
// the waist "kosi" for its shadow, "head" for its dead light, the smoke
// joints "sebire1", "sebire2", "handL" and "handR". Its eight motions by
// index, the attack's with the aim, charge, shot and return keys. A captain
// warped beside it stands within its sight and in the corridor before its
// mouth: it fires at him and his squad, and its shells' blast pushes them.
#pragma once

#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// Its model and motions by path below the disc root.
std::vector<SampleDiscFile> sample_mini_houdai_files();

// Its folders of the enemies' parameter archive: the shared model's motion
// list and collision, and the fixed kind's parameters.
void add_mini_houdai_parameter_folders(RarcWriter::Dir& root);

// The generator of the fixed MiniHoudai, on the first area. It is laid over
// its own run's installation (sample_first_course_with), not the shared
// disc: a creature that fires draws on the game's one random sequence, and
// every other run on the first area would see its squad's throws land
// otherwise.
GeneratorRecord sample_mini_houdai_generator();

namespace sample_colours {
inline constexpr Rgb kMiniHoudai = {120, 40, 0};
} // namespace sample_colours

namespace sample_mini_houdai {
inline constexpr int kFixedType = 97;
inline constexpr float kAt[2] = {360.0f, -20.0f};
// It sees all round this far, and fires at what stands this far ahead of
// its mouth.
inline constexpr float kSight = 100.0f;
inline constexpr float kReach = 150.0f;
} // namespace sample_mini_houdai

} // namespace zbtest
