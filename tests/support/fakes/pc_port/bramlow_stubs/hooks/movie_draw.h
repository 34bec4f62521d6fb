// Fake of pc_port/bramlow_stubs/hooks/movie_draw.h: what the movie player drew
// last and the post-processing switch.
#pragma once

#include <cstdint>
#include <vector>

namespace zbtest::fake::bramlow_stubs {

struct MovieDraw {
    uint32_t draws = 0;
    uint32_t width = 0, height = 0;
    float x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> rgba; // the last picture
    int post_suppressed = 0;
};
MovieDraw& movie_draw();

} // namespace zbtest::fake::bramlow_stubs
