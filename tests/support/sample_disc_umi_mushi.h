// The sample disc's sea slug: a box whose one material "cc_mat1_v" draws
// full white plus its TEV colour register 0 (where the slug writes its
// body colour), with the joints its body asks for (head, mouth, the seven
// bite parts, eyes, weak point, eye glows and tongue), its eleven motions
// (its wait, walk and turn loop until stopped), its collision with the
// head, mouth, rear and weak-point parts, its body's texture animation and
// its parameters. The first area's pond holds it (sample_disc_families.cpp).
#pragma once

#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_umi_mushi {
// The body colours on screen: white plus the slug's calm colour
// (0, -25, -75), and plus its first angry colour (60, -115, -115) or
// deepest red (0, -180, -180); the calm one keeps far more green.
inline constexpr sample_colours::Rgb kCalm = {255, 230, 180};
inline constexpr int kLeastCalmGreen = 200;
inline constexpr int kMostAngryGreen = 150;
// Where it lives, in the pond (x, z); it notices a captain within
// kSearchDistance and wanders no farther than kTerritory from home.
inline constexpr float kAt[2] = {-355, -355};
inline constexpr float kSearchDistance = 90.0f;
inline constexpr float kTerritory = 15.0f;
} // namespace sample_umi_mushi

// Its model, motions and texture animation, by path below the disc root.
std::vector<SampleDiscFile> sample_umi_mushi_files();
// Its folder of the enemies' parameter archive.
void add_umi_mushi_parameter_folder(RarcWriter::Dir& root);

} // namespace zbtest
