// The game's four areas and fourteen caves as the randomizer's slot catalog
// reads them: each area's "initgen.txt", each cave's definition, and the
// pellet list that names every treasure they hold.
//
// They are a layout laid over an installation's assets rather than part of
// the disc every run plays: an area's "initgen.txt" is read at its first
// visit, so the first area's seven treasures would lie in every story run.
// The layout's course list names the first two courses by the game's area
// folders ("tutorial", "forest"); a run that lays it over copies the sample
// and second courses' folders there (`kRandomizerCourseCopies`).
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

// The sample course's folders and the area folders they are copied to.
inline constexpr std::array<std::pair<const char*, const char*>, 4> kRandomizerCourseCopies = {{
    {"user/Tervane/map/sample", "user/Tervane/map/tutorial"},
    {"user/Yovan/sample", "user/Yovan/map/tutorial"},
    {"user/Tervane/map/second", "user/Tervane/map/forest"},
    {"user/Yovan/second", "user/Yovan/map/forest"},
}};

std::vector<SampleDiscFile> sample_randomizer_layout();

namespace sample_randomizer {
// Where the first area's seven surface treasures lie (x, z of the first;
// each next one `kStep` further along x): in a row before the ship, where
// the captain lands.
inline constexpr float kFirstAt[2] = {40, 60};
inline constexpr float kStep = 25;
// The first of the first area's treasure entries (and of the second's).
inline constexpr int kFirstEntry = 13;
inline constexpr int kSecondAreaFirstEntry = 16;
} // namespace sample_randomizer

namespace sample_colours {
// The key's own look, so that where it lies shows in a picture.
inline constexpr Rgb kRandomizerKey = {40, 200, 220};
} // namespace sample_colours

} // namespace zbtest
