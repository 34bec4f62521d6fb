// The sample disc's Onion in/out screen: "res_contena.szs" with the five
// counter layouts (each a flat plate of its colour), the capsule and spot
// layouts and their pictures (a plate's record holds a four-letter tag).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

// The counter plate's colour of each container kind (blue, red, yellow,
// the ship's two).
inline constexpr sample_colours::Rgb kContenaColours[5] = {
    {40, 60, 200}, {200, 40, 40}, {220, 200, 40}, {30, 30, 30}, {230, 230, 230}};
// The squad icons each layout holds.
inline constexpr int kContenaIcons = 20;

// `icons` squad icons 'Zibi_00' onward in every counter layout.
std::vector<uint8_t> contena_rarc(int icons = kContenaIcons);
std::vector<SampleDiscFile> sample_contena_files();

} // namespace zbtest
