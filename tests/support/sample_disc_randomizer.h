// The game's four areas and fourteen caves as the randomizer's slot catalog
// and the story read them: each area's "initgen.txt", each cave's
// definition (its floors from the first cave's units), and the pellet list
// that names every treasure they hold.
//
// An area's "initgen.txt" is read at its first visit, and every test boot
// is one: on a plain run none of its entries places anything (anything
// born there would move every test boot's play); a randomized run's key
// forced onto a surface treasure's entry is born there, in a row along the
// course's far edge, away from the creatures, the Onions and the squads'
// walks.
#pragma once

#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

// The pellet list, the key's archive, the four areas' first-visit files and
// the fourteen caves' definitions, by path below the disc root.
std::vector<SampleDiscFile> sample_randomizer_files();

namespace sample_randomizer {
// Where an area's surface treasures lie (x, z of the first; each next one
// `kStep` further along x): along the far edge of the course, ahead and to
// the right of the ship.
inline constexpr float kFirstAt[2] = {220, 370};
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
