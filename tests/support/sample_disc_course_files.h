// The courses' own files beyond their maps and generators, and the shared
// parameter files every stage reads:
//  - each course's light ("light.ini"): the sun type with the light
//    manager's own values in every time of day but the shadow's colour,
//    a blue of its own (the disc's models are unlit, so the lights leave
//    their colours as they were; the creatures' shadows on the ground take
//    the blue);
//  - each course's day files ("day/0.txt", "day/2.txt"), read and placing
//    nothing: every object born at a course's start draws from the random
//    numbers, and a test boot is a first visit of its day, so an object
//    placed there would change what every test boot plays (the first-visit
//    files are the randomizer's catalog's, sample_disc_randomizer.h);
//  - the creatures' constants ("aiConstants.txt"): gravity written (the
//    format has no default of its own for it, so a stage without the file
//    logs the fallback it takes), the others at the values play is tuned
//    to;
//  - the shadows' parameters ("shadowParms.txt"): both drawers on, the
//    volume drawer, a colour of its own (the light's shadow colour stands
//    over it on a stage with lights);
//  - the still water's picture ("mizu.bti"): a light blue, for the water
//    model's placeholder texture (the disc's square water model is one
//    untextured colour and has none, so the pond keeps its own blue).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

std::vector<SampleDiscFile> sample_course_files();

namespace sample_course_extras {
// The shadow colour of the courses' light (red, green, blue, alpha): the
// ground under a creature's shadow is its own colour blended with it by
// its alpha.
inline constexpr int kLightShadow[4] = {32, 32, 112, 128};
constexpr sample_colours::Rgb shadowed(const sample_colours::Rgb& ground) {
    const auto blend = [](int under, int shadow) {
        return uint8_t(float(under) + float(shadow - under) * float(kLightShadow[3]) / 255.0f + 0.5f);
    };
    return {blend(ground[0], kLightShadow[0]), blend(ground[1], kLightShadow[1]), blend(ground[2], kLightShadow[2])};
}
// The still water's picture colour.
inline constexpr sample_colours::Rgb kWater = {70, 150, 230};
} // namespace sample_course_extras

} // namespace zbtest
