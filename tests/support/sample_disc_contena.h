// The sample disc's Onion in/out screen: "res_contena.szs" with the five
// counter layouts (each a flat plate of its colour), the capsule and spot
// layouts and their pictures (a plate's record holds a four-letter tag);
// and the ship's menu, "res_ufo.szs".
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

// The counter plate's colour of each container kind (blue, red, yellow,
// the ship's two).
inline constexpr sample_colours::Rgb kContenaColours[5] = {
    {40, 60, 200}, {200, 40, 40}, {220, 200, 40}, {30, 30, 30}, {230, 230, 230}};
// The counter plate's box on the 640 x 480 layout, and the colour of each
// digit's picture (the counters' rows run down its right half).
inline constexpr float kContenaPlateX = 120.0f, kContenaPlateY = 80.0f;
inline constexpr float kContenaPlateWidth = 400.0f, kContenaPlateHeight = 320.0f;
constexpr sample_colours::Rgb contenaDigit(int d) { return {255, uint8_t(20 * d), 60}; }
// The four counters' digit places, right-aligned in a column: the ones
// place of every row ends at kContenaDigitsRight, each place one step left
// of the last; the rows run down from kContenaFirstRowY. Row by row they
// count the Zibbis in the Onion, those moved, those in the squad and those
// on the field.
inline constexpr float kContenaDigitsRight = 420.0f, kContenaDigitStep = 20.0f;
inline constexpr float kContenaDigitWidth = 16.0f, kContenaDigitHeight = 24.0f;
inline constexpr float kContenaFirstRowY = 120.0f, kContenaRowStep = 40.0f;
enum class ContenaRow { InOnion, Moved, InSquad, OnField };
// The squad icons each layout holds.
inline constexpr int kContenaIcons = 20;

// The ship menu's row plates.
inline constexpr sample_colours::Rgb kUfoMenuColour = {60, 160, 150};
// The ship menu's rows: their plates' places on the 640 x 480 layout.
inline constexpr float kUfoRowX = 180.0f;
inline constexpr float kUfoRowY[2] = {150.0f, 250.0f};

// `icons` squad icons 'Zibi_00' onward in every counter layout.
std::vector<uint8_t> contena_rarc(int icons = kContenaIcons);
// "res_ufo.szs": the ship menu's two layouts, animations and pictures (and
// the settings overlay's dot that lives in the same archive).
std::vector<uint8_t> ufo_menu_rarc();
std::vector<SampleDiscFile> sample_contena_files();

} // namespace zbtest
