// How large the launcher's windows are drawn: a fixed scale from
// SAPPHEL_LAUNCHER_UI_SCALE, or one that fits the display (its size, the part
// the taskbar leaves and its pixel density). SAPPHEL_LAUNCHER_TEST_DISPLAY
// ("<width>x<height>[@<factor>]") stands for the display in tests.
#pragma once

#include <optional>
#include <string>

namespace zibbet::launcher {

struct DisplayFacts {
    int width = 0, height = 0;             // the display's bounds in pixels
    int usableWidth = 0, usableHeight = 0; // without the taskbar
    float dpiFactor = 1.0f;                // pixels per unit at the display's density (1 at 96 dpi)
};

// SAPPHEL_LAUNCHER_UI_SCALE's number when it lies in 0.5 to 4.
std::optional<float> fixedUiScale();
// The test display's facts from "<w>x<h>[@<factor>]": the factor clamped to
// 0.5..4 (1 when absent), the usable height less a 48-pixel taskbar at that
// factor. None unless both sides are read and above 0.
std::optional<DisplayFacts> parseTestDisplay(const std::string& text);
// The facts of a display: the test display when SAPPHEL_LAUNCHER_TEST_DISPLAY
// describes one, else the system's. None when the bounds cannot be read.
std::optional<DisplayFacts> readDisplayFacts(int displayIndex);
// The scale at which a layout of that size fits the usable area, at least the
// display's own density (or its height against 1440 pixels), clamped to
// 0.75..4.
float fitScale(const DisplayFacts& display, float layoutWidth, float layoutHeight);
// The line a test reads: "launcher scale %.2f: display %dx%d at %.0f%%,
// usable %dx%d", printed only while SAPPHEL_LAUNCHER_TEST_DISPLAY is set.
void printScaleLine(float scale, const DisplayFacts& display);
// A scale clamped to the range the windows accept for a display.
float clampDisplayScale(float scale);

} // namespace zibbet::launcher
