// The sample disc's memory-card dialog: the localised screen archive
// "new_screen/eng/memory_card.szs" with the dialog's layout (its window's
// plate and picture, its message, question, Yes and No text boxes, the
// selected-colour box and the four cursor anchors) and its five animations;
// and the save header's pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

// Where the dialog's panes stand on the 640 x 480 layout and what colours
// its answers take.
namespace memory_card_layout {
inline constexpr float kWindowX = 120.0f;
inline constexpr float kWindowY = 160.0f;
// The window behind the dialog's texts: a plate of its own colour, so that
// a screenshot finds the dialog at its place.
inline constexpr float kFrameX = 100.0f;
inline constexpr float kFrameY = 140.0f;
inline constexpr float kFrameWidth = 440.0f;
inline constexpr float kFrameHeight = 160.0f;
inline constexpr sample_colours::Rgb kFrameColour = {70, 40, 150};
inline constexpr float kYesX = 200.0f;
inline constexpr float kNoX = 360.0f;
inline constexpr float kAnswerY = 260.0f;
inline constexpr float kAnchorOffset = 24.0f;
inline constexpr uint8_t kNormal[4] = {200, 200, 200, 255};
inline constexpr uint8_t kSelected[4] = {255, 220, 40, 255};
} // namespace memory_card_layout

std::vector<uint8_t> memory_card_rarc();
// "memoryCard/memoryCardHeader.szs": the save header's banner and icon.
std::vector<uint8_t> memory_card_header_rarc();
std::vector<SampleDiscFile> sample_memory_card_files();

} // namespace zbtest
