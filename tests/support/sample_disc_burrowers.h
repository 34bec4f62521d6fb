// The sample disc's buried burrowers and hiders: the armoured Armor, the
// flying Tobi, the whistling Fuefuki, the hiding Sokkuri and the caterpillar
// Imomushi, each a box of its own colour with the joints its code asks for,
// their motions by index with the key events the states read, and their
// parameters. They lie on the far side of the families' walk on the first
// area (z below the walk, away from the Onions' runs) with short sight: the
// Armor, the Tobi and the Sokkuri come up for the captain walking by with
// his squad (none of them within sight of either captain's start: the Tobi
// flying at the second captain, who stands there all along, would shove
// him off towards the first captain's sprout); the Fuefuki stands
// by the spot where he stops and whistles at
// his squad there. The Imomushi lies by its home on the course's other
// side and, on the second day, when a berry plant grows beside it
// (sample_disc_plants.h), comes up for the berries unless a Zibbi stands
// near.
#pragma once

#include <string>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// Models and motions by path below the disc root.
std::vector<SampleDiscFile> sample_burrower_files();

// Their folders of the enemies' parameter archive: parameters, motion
// lists, collision.
void add_burrower_parameter_folders(RarcWriter::Dir& root);

// The course generators' entries.
std::vector<GeneratorRecord> sample_burrower_generators();

// A motion list of `count` motions by index ("motion0", ...), each the
// enemy motion archive's long still motion with the key events 2 to 4
// early, in the middle and late and its end on the last frame; those at
// `looping` loop until their state stops them.
std::string long_motion_list(int count, const std::vector<int>& looping = {});

namespace sample_colours {
inline constexpr Rgb kArmor = {70, 40, 140};
inline constexpr Rgb kTobi = {40, 200, 120};
inline constexpr Rgb kFuefuki = {160, 220, 60};
inline constexpr Rgb kSokkuri = {0, 60, 200};
inline constexpr Rgb kImomushi = {250, 60, 60};
} // namespace sample_colours

namespace sample_burrowers {
inline constexpr float kArmorAt[2] = {-255, -45};
inline constexpr float kTobiAt[2] = {-115, -45};
inline constexpr float kSokkuriAt[2] = {-130, -50};
// On the course's other side, away from the others and beyond the Sarai's
// reach of a squad standing by it.
inline constexpr float kImomushiAt[2] = {150, -200};
// Zibbis nearer than this keep the Imomushi under.
inline constexpr float kImomushiPrivate = 20.0f;
// Beside the captain's stop: its ring reaches the near side of his squad.
inline constexpr float kFuefukiAt[2] = {-300, -48};
inline constexpr float kFuefukiRing = 60.0f;
inline constexpr float kSight = 60.0f;
inline constexpr float kTerritory = 40.0f;
} // namespace sample_burrowers

} // namespace zbtest
