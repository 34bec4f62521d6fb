// Driver frames of the fake world with what they printed: for the tests
// only (the benchmark that shares the fake world has no test library).
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/pc_port/quirks/quirks_fake_world.h"

// Driver frames at 90 Hz from `from` for `seconds`; what they printed.
inline std::string quirkFramesLogged(double from, double seconds) {
    testing::internal::CaptureStdout();
    for (double t = from; t < from + seconds - 1e-9; t += 1.0 / 90.0) zbtest::quirkFrame(t);
    return testing::internal::GetCapturedStdout();
}
