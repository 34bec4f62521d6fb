// The sample disc's pellet thief: a small thief (type 38) on the first
// area's route beside the ship, a box of its own colour with the joints the
// species asks for ("body" at its middle, "kamu" at the middle of its front),
// and a number pellet lying on the route ahead of it. The thief comes out of
// the ground at the route's east end, walks west along the route, sees the
// pellet, grabs it (its "first attack" line) and drags it back home; it
// steals only what one Zibbi lifts, so treasures carried home pass it. Its
// nest ("PanHouse", which its manager brings along) is a flat box under it.
#pragma once

#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The thief's and its nest's models and motions, by path below the disc root.
std::vector<SampleDiscFile> sample_thief_files();

// The thief's folder of the enemies' parameter archive.
void add_thief_parameter_folders(RarcWriter::Dir& root);

// The course generators' entries of the thief and its pellet.
std::vector<GeneratorRecord> sample_thief_generators();

namespace sample_colours {
inline constexpr Rgb kPanModoki = {230, 0, 230};
inline constexpr Rgb kPanHouse = {90, 60, 30};
} // namespace sample_colours

// Where they stand (x, z; on the ground): the thief on the route's first
// waypoint, east of the ship's waypoint, the pellet halfway to the next.
namespace sample_thieves {
inline constexpr float kThiefAt[2] = {120, 100};
inline constexpr float kPelletAt[2] = {85, 98};
} // namespace sample_thieves

} // namespace zbtest
