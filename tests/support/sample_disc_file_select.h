// The sample disc's file-select screen: the localised screen archive
// "new_screen/eng/file_select.szs" with the main layout (three plates with
// their selection, effect, icon and copy-target panes, the message and
// yes/no texts, the buttons and the data-window anchor), the two data
// windows and the screen's transform animation.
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
} // namespace file_select_layout

std::vector<uint8_t> file_select_rarc();
std::vector<SampleDiscFile> sample_file_select_files();

} // namespace zbtest
