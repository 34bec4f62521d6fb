// The sample disc's giant Derede: a box in its own colour with the joints
// its body asks for (mouth, waist, tongue, nose, feet, the nine mouth parts
// and the eyes), its fourteen motions with the key events its states hear
// (its buried wait loops), its collision with the back, rear and mouth
// parts, and its parameters. The cave's first floor places it in the far
// room corner (sample_disc_cave.cpp).
#pragma once

#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_colours {
inline constexpr Rgb kKingDerede = {99, 32, 198};
} // namespace sample_colours

// Its model and motions, by path below the disc root.
std::vector<SampleDiscFile> sample_king_derede_files();
// Its folder of the enemies' parameter archive.
void add_king_derede_parameter_folder(RarcWriter::Dir& root);

} // namespace zbtest
