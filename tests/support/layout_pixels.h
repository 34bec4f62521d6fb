// Reading back what the graphics translator (tests/support/gx_translator.h)
// drew of a 640 x 480 layout: the colour of the pixel inside a layout box. Each picture of the sample archives is a
// flat colour of its own, so a pixel at a pane's place says what shows
// there. The 2D port is 640 x 480 over the whole hidden window.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tests/support/gl_fixture.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The frame's pixel whose middle lies inside the box of the 640 x 480
// layout (at least a unit in from its edges) nearest the box's middle: the
// hidden window is small, so a small pane covers only a pixel or two.
inline bool pixel_in_box(float x0, float y0, float w, float h, std::array<uint8_t, 4>& seen) {
    const float sx = 640.0f / float(gl_width()), sy = 480.0f / float(gl_height());
    const auto nearest = [](float from, float size, float step, int count, int& out) {
        int best = -1;
        float bestGap = 1e9f;
        for (int i = 0; i < count; ++i) {
            const float middle = (float(i) + 0.5f) * step;
            if (middle < from + 1.0f || middle > from + size - 1.0f) continue;
            const float gap = std::abs(middle - (from + size / 2.0f));
            if (gap < bestGap) bestGap = gap, best = i;
        }
        out = best;
        return best >= 0;
    };
    int column = 0, row = 0;
    if (!nearest(x0, w, sx, gl_width(), column) || !nearest(y0, h, sy, gl_height(), row)) return false;
    seen = gl_read_pixel(column, gl_height() - 1 - row);
    return true;
}

// The colour inside a box of the layout, within a few steps.
inline ::testing::AssertionResult box_shows(float x0, float y0, float w, float h, const sample_colours::Rgb& wanted) {
    std::array<uint8_t, 4> seen{};
    if (!pixel_in_box(x0, y0, w, h, seen))
        return ::testing::AssertionFailure() << "no pixel inside (" << x0 << ", " << y0 << ") " << w << " x " << h;
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(seen[size_t(i)]) - int(wanted[size_t(i)])) > 4)
            return ::testing::AssertionFailure()
                   << "inside (" << x0 << ", " << y0 << ") " << int(seen[0]) << " " << int(seen[1]) << " "
                   << int(seen[2]) << ", not " << int(wanted[0]) << " " << int(wanted[1]) << " " << int(wanted[2]);
    return ::testing::AssertionSuccess();
}

} // namespace zbtest
