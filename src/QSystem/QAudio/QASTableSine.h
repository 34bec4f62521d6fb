// The sine of an angle in radians read from the shared 2048-row table, by the
// game's own rule: the row is the whole part of |x| · 2048 / 2π, masked to 11
// bits, and a negative angle gives the negated sine. The channels' bus
// volumes and the tracks' vibrato read it.
#pragma once

#include <cmath>

#include "QSystem/QMath/QMath.h"

inline float qasTableSine(float x) {
    constexpr float kRowsPerRadian = 325.9493f;
    const float scaled = std::fabs(x) * kRowsPerRadian;
    if (!(scaled < 2147483648.0f)) return 0.0f;
    const float s = QMath::sSinCosTable.sinAt(int(scaled) & 0x7ff);
    return x < 0.0f ? -s : s;
}
