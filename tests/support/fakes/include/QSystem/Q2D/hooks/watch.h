// Fake of include/QSystem/Q2D/hooks/watch.h: the names the layout readers
// reported, the draws the pictures asked about, and a replacement a test gives
// to draws of chosen images.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zbtest::fake::q2d {

struct WatchDraw {
    const void* image;
    float x, y, width, height;
};

struct Watch {
    std::vector<std::pair<const void*, std::string>> named;
    std::vector<WatchDraw> draws;
    // Answers a draw: true with the replacement filled, or false.
    std::function<bool(const void* image, const void** rgba, int32_t* w, int32_t* h)> replace;
};
Watch& watch();

} // namespace zbtest::fake::q2d
