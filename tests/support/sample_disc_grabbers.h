// The sample disc's flying grabbers and burrowers: the Sarai, the
// BombSarai and the Ujinko female and male, each a box of its own colour
// with the joints its code asks for (the Sarai's two mouths and body, the
// BombSarai's mouth, bomb hold, body and five balloons, the Ujinko's body,
// waist and mouth), their motions by index with the key events the states
// read, and their parameters.
// They stand beside the families' walk on the first area (to the right of
// the captain's view at the start) with short sight and small territories,
// so that only a captain who walks past them with his squad stirs them: the
// male Ujinko lies buried by the walk, the female and the BombSarai a
// little farther off. The Sarai hovers towards the camera from the walk's
// end, off every walk of the runs on the first area.
#pragma once

#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// Models and motions by path below the disc root.
std::vector<SampleDiscFile> sample_grabber_files();

// Their folders of the enemies' parameter archive: parameters, motion
// lists, collision.
void add_grabber_parameter_folders(RarcWriter::Dir& root);

// The course generators' entries.
std::vector<GeneratorRecord> sample_grabber_generators();

namespace sample_colours {
inline constexpr Rgb kSarai = {230, 40, 230};
inline constexpr Rgb kBombSarai = {40, 160, 40};
inline constexpr Rgb kUjia = {240, 240, 120};
inline constexpr Rgb kUjib = {180, 90, 20};
} // namespace sample_colours

namespace sample_grabbers {
inline constexpr float kSaraiAt[2] = {-330, -220};
inline constexpr float kUjibAt[2] = {-200, -15};
inline constexpr float kUjibBiteReach = 70.0f;
inline constexpr float kUjiaAt[2] = {-185, -55};
inline constexpr float kBombSaraiAt[2] = {-100, -150};
// The Sarai's flight height above the ground (its fp01).
inline constexpr float kSaraiHeight = 60.0f;
inline constexpr float kSight = 60.0f;
// The Sarai looks from at most kSaraiTerritory off its place, as far as
// kSaraiSight: the squad round the captain's start lies beyond, the walk
// within.
inline constexpr float kSaraiSight = 50.0f;
inline constexpr float kSaraiTerritory = 30.0f;
inline constexpr float kTerritory = 40.0f;
} // namespace sample_grabbers

} // namespace zbtest
