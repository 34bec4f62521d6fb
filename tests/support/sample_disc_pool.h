// The species the randomizer's creature shuffle may bring onto the sample
// disc's areas beside those the courses and caves place themselves: with
// its default settings (Chaos creatures, bosses among bosses) any creature
// of the surface's may become any small, large or flying species, and the
// first area's UmiMushi any boss. Each gets the least its manager loads, a
// box of a flat colour of its own with the joints its code looks up by
// name, the plain motions by index, its parameters and collision; the
// kinds of a family share the family's files and bring only their texture
// (sample_disc_families.h). No course places any of them: a plain run
// meets none.
#pragma once

#include <string>
#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// Models, motions and material animations by path below the disc root.
std::vector<SampleDiscFile> sample_pool_files();

// Their folders of the enemies' parameter archive: parameters, motion
// lists, collision.
void add_pool_parameter_folders(RarcWriter::Dir& root);

// The names (the enemy table's) of the species written here, in the order
// they are written.
std::vector<std::string> sample_pool_species();

namespace sample_colours {
inline constexpr Rgb kDemon = {120, 20, 60};
inline constexpr Rgb kKurage = {150, 200, 250};
inline constexpr Rgb kOniKurage = {90, 30, 160};
inline constexpr Rgb kOoPanModoki = {200, 150, 110};
inline constexpr Rgb kSnakeCrow = {40, 40, 110};
inline constexpr Rgb kSnakeWhole = {90, 110, 30};
inline constexpr Rgb kDamagumo = {110, 60, 20};
inline constexpr Rgb kBigFoot = {60, 150, 150};
inline constexpr Rgb kHoudai = {150, 150, 160};
inline constexpr Rgb kDangoMushi = {170, 60, 120};
} // namespace sample_colours

} // namespace zbtest
