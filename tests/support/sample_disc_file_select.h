// The sample disc's file-select screen: the localised screen archive
// "new_screen/eng/file_select.szs" with the main layout (three plates with
// their selection, effect, icon, creature picture, day-digit and
// copy-target panes, the message and yes/no texts naming their messages,
// the buttons and the data-window anchor), the two data windows with their
// digit panes and the new-file window's text, the screen's animations (its
// transform, colour and texture loops), the plate and creature pictures,
// the rules badge's picture and the digits; and the screen's particles
// "user/Quillory/effect/eff2d_file_select.qpc".
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace file_select_layout {
inline constexpr float kPlateX[3] = {60.0f, 250.0f, 440.0f};
inline constexpr float kPlateY = 120.0f;
inline constexpr float kPlateWidth = 140.0f;
inline constexpr float kPlateHeight = 90.0f;
// The plates' frame colour.
inline constexpr uint8_t kPlateColour[4] = {40, 120, 220, 255};
// The plate pictures, drawn at the icon panes: each state in a colour of
// its own, so that a screenshot tells the plates apart.
inline constexpr float kIconOffset = 8.0f;
inline constexpr float kIconSize = 48.0f;
inline constexpr uint8_t kNewIconColour[3] = {60, 230, 90};
inline constexpr uint8_t kBrokenIconColour[3] = {230, 60, 60};
inline constexpr uint8_t kDataIconColour[3] = {240, 200, 40};
// The creature pictures, one a plate and shadow plate at the plate's lower
// right: a flat colour of their own, drawn half and half with the plate's
// tint; the screen shows them faint (alpha 30 of 255).
inline constexpr const char* kCreaturePicture = "plate_creature.bti";
inline constexpr float kCreatureX = 80.0f, kCreatureY = 34.0f; // in the plate
inline constexpr float kCreatureWidth = 52.0f, kCreatureHeight = 48.0f;
inline constexpr uint8_t kCreatureColour[3] = {250, 230, 250};
inline constexpr uint8_t kCreatureAlpha = 30;
// The day's single digit (below day 10) in the plate, 16 pixels wide, with
// its two places either side of it.
inline constexpr float kDayDigitX = 98.0f, kDayDigitY = 10.0f;
// The digit pictures "0_32.bti" to "9_32.bti" and "h_32.bti" (as 10): d in
// (kDigitRedStep x d, 255, 255).
inline constexpr uint8_t kDigitRedStep = 20;
// The data windows' anchor, in the main layout and in each window, and the
// new-file window's text inside it.
inline constexpr float kDataWindowX = 100.0f, kDataWindowY = 230.0f;
inline constexpr float kDataWindowWidth = 440.0f, kDataWindowHeight = 80.0f;
inline constexpr float kNewTextX = 40.0f, kNewTextY = 20.0f;
inline constexpr const char* kEffectsPath = "user/Quillory/effect/eff2d_file_select.qpc";
} // namespace file_select_layout

// A layout may leave out the plates' creature pictures, as a player's own
// disc may.
enum class CreaturePictures { kShown, kLeftOut };
std::vector<uint8_t> file_select_rarc(CreaturePictures creatures = CreaturePictures::kShown);
// The screen's particles: a billboard for each of its emitter ids.
std::vector<uint8_t> file_select_effects();
std::vector<SampleDiscFile> sample_file_select_files();

} // namespace zbtest
