// The courses' own files beyond their maps and generators, and the shared
// parameter files every stage reads:
//  - each course's light ("light.ini"): the sun type with the light
//    manager's own values in every time of day, so that the file is read
//    without moving the colours the runs check on the ground, the
//    creatures and their shadows;
//  - each course's first-visit file ("initgen.txt") and its day files
//    ("day/0.txt", "day/2.txt"), each placing a loose treasure of its own
//    (the cup's look) by the far edge behind the Onions, away from the
//    squads' walks and farther from the ship than the loose bell, which the
//    treasure warp and the runs' carries take as the nearest (placing one
//    draws no random number; a number pellet would be the pellet warp's);
//  - the creatures' constants ("aiConstants.txt"): gravity written (the
//    format has no default of its own for it, so a stage without the file
//    logs the fallback it takes), the others at the values play is tuned
//    to;
//  - the shadows' parameters ("shadowParms.txt"): both drawers on, the
//    volume drawer, a colour of its own (the light's shadow colour stands
//    over it on a stage with lights);
//  - the still water's picture ("mizu.bti"): a light blue the pond draws
//    with.
#pragma once

#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

std::vector<SampleDiscFile> sample_course_files();

namespace sample_course_extras {
// The first-visit, day 0 and day 2 treasures (x, z), the same on both
// courses: along the far edge behind the Onions, each farther from the
// ship (sample_ship) than the loose bell (sample_loose_treasure).
inline constexpr float kFirstVisitCupAt[2] = {20, 385};
inline constexpr float kDayZeroCupAt[2] = {50, 385};
inline constexpr float kDayTwoCupAt[2] = {80, 385};
// The still water's picture colour.
inline constexpr sample_colours::Rgb kWater = {70, 150, 230};
} // namespace sample_course_extras

} // namespace zbtest
