// The sample disc's Derede kinds of their own: the FireDerede, the Hana,
// the KumaDerede, the KumaKoderede and the LeafDerede. Each is a box of its
// own colour (unlit) with the joints its code asks for, on the looping
// motions of the Derede families, with its parameters, motion list and
// collision; the FireDerede has its flame's texture and colour animations.
// The trial cave's second floor places them (sample_disc_cave.cpp), not the
// first area: any creature added there shifts the outcome of its scripted
// runs. They see little (kSight), so that each stirs only for a squad
// brought up to it.
#pragma once

#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The kinds' models and motions and the FireDerede's flame animations, by
// path below the disc root.
std::vector<SampleDiscFile> sample_route_derede_files();

// Their folders of the enemies' parameter archive.
void add_route_derede_parameter_folders(RarcWriter::Dir& root);

namespace sample_colours {
inline constexpr Rgb kKumaDerede = {0, 0, 160};
inline constexpr Rgb kKumaKoderede = {128, 255, 0};
inline constexpr Rgb kFireDerede = {255, 90, 0};
inline constexpr Rgb kHana = {240, 60, 200};
inline constexpr Rgb kLeafDerede = {8, 100, 24};
} // namespace sample_colours

namespace sample_route_deredes {
// The KumaDerede walks slowly (kKumaPace a second), so that its followers
// and it stay in the picture of a squad warped beside them.
inline constexpr float kKumaPace = 1.0f;
inline constexpr float kSight = 40.0f;
// The sleepers, the FireDerede and the Hana, wake only for a squad that
// comes within kSight (the Hana) or hits them (the FireDerede); awake they
// keep whoever woke them in view all round and within kSleeperSight, so
// they turn to him, follow and bite. (With a view 30 degrees wide and no
// alert time, which would open it all round while someone stands near, a
// Derede turning to a target beside or behind it lost him at once and went
// home.)
inline constexpr float kSleeperSight = 150.0f;
inline constexpr float kSleeperView = 180.0f;
} // namespace sample_route_deredes

} // namespace zbtest
