// The sample disc's berry plants: the plants' folder (a stem-coloured box
// with the four stem joints the plant climbs and hangs its berries from, its
// thirteen still motions and their list), the berries' pellet config and
// model, the plants' parameters (a short growth, so that a plant bears within
// seconds of the course's start) and the first area's plant files. The
// course's own plant file places none: the first day's runs draw the same
// random numbers as before the plants came. The second day's file places one
// beside the Imomushi's home, within its territory, where it climbs the stem
// and eats the berries; a run on that day (the story presets start there)
// sees it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

// The plants' folder, the berries' archive and the first area's plant and
// second-day generator files, by path below the disc root.
std::vector<SampleDiscFile> sample_plant_files();

// The pellet list's "fruit_config.txt": the one berry config.
std::string sample_fruit_configs();

// "plantParms.txt": the plant's own group and the property's, empty.
std::string sample_plant_parms();

namespace sample_colours {
inline constexpr Rgb kBerryStem = {150, 90, 40};
inline constexpr Rgb kBerry = {160, 0, 90};
} // namespace sample_colours

namespace sample_plants {
// Just beside the Imomushi's home (sample_burrowers::kImomushiAt), within its
// territory: it climbs where it came up, and its drawn body, which keeps to
// where its climb began, stays on the stem.
inline constexpr float kAt[2] = {155, -200};
inline constexpr float kStemHeight = 36.0f;
// Seconds of each growth step and of the wait for new berries.
inline constexpr float kGrowSeconds = 1.0f;
// The day counter of the day whose file places the plant (the second day).
inline constexpr int kPlantDay = 1;
} // namespace sample_plants

} // namespace zbtest
