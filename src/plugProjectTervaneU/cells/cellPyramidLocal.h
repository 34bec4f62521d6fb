// The cell pyramid's limits, index helpers and its file's one state, shared
// by the pyramid (cellPyramid.cpp) and its iterator (cellIterator.cpp).
#pragma once

#include "Game/CellPyramid.h"

#include <cmath>
#include <cstdint>

namespace Game {

namespace {

constexpr const char* kPyramidSource = "plugProjectTervaneU/cellPyramid";
constexpr const char* kIteratorSource = "plugProjectTervaneU/cellIterator";
// Serial numbers stay below this so that a pair mark is never -1.
constexpr uint32_t kSerialLimit = 0x7fffffffu;
// Cell indices far outside any grid are held here before the conversion to
// int, which is undefined for values an int cannot hold.
constexpr float kIndexLimit = float(1 << 24);
// The largest rectangle (cell steps along x times along z) a filing may
// cover before it is taken for a runaway loop, and that a query may.
constexpr int64_t kMaxFilingArea = 10;
constexpr int64_t kMaxQueryArea = 9999;

inline bool isFiniteSphere(const Sys::Sphere& sphere) {
    return std::isfinite(sphere.center.x) && std::isfinite(sphere.center.y) && std::isfinite(sphere.center.z) &&
           std::isfinite(sphere.radius);
}

inline int toCellIndex(float value) {
    if (!(value > -kIndexLimit)) return -int(kIndexLimit);
    if (!(value < kIndexLimit)) return int(kIndexLimit);
    return int(value); // toward zero
}

inline int clampLow(int v) { return v < 0 ? 0 : v; }
inline int clampHigh(int v, int size) { return v > size - 1 ? size - 1 : v; }

inline int64_t rectArea(const Rect<int>& r) { return int64_t(r.p2.x - r.p1.x) * int64_t(r.p2.y - r.p1.y); }

} // namespace

struct PyramidState {
    CellPyramid* filing = nullptr;
    bool firstPassDone = false;
    bool outsideLegLogged = false;
    bool nonFiniteLogged = false;
};

// Not run state, and kept by the reset: numbers already handed out must stay
// unique, and the pyramids that exist still exist.
struct PyramidRegistry {
    uint32_t nextSerial = 0;
    uint32_t nextGeneration = 1;
    CellPyramid* live = nullptr;
};

// Everything the pyramids keep between calls, in one record.
struct PyramidFileState {
    PyramidState run;
    // What the design makes the pyramid do, counted for the benchmarks that hold a
    // frame's time against it. Kept by the reset, like the serial numbers.
    CellPyramidWork work;
    PyramidRegistry registry;
};
// Defined in cellPyramid.cpp.
extern PyramidFileState g_pyramid;

} // namespace Game
