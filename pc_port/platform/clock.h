// The steady clock in milliseconds, for the timings and budgets that are only
// ever read as differences (statistics, per-frame budgets, build times).
// Header only.
#pragma once

#include <chrono>

namespace pcplat {

inline double steady_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace pcplat
