// Runs code that is expected to end the program through the assertion sink in
// a forked child, and checks the message it left on standard error.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"

inline ::testing::AssertionResult panicsWith(const std::function<void()>& fn, const std::string& message) {
    auto r = zbtest::run_forked([&] {
        fn();
        return 0;
    });
    if (!r.aborted()) return ::testing::AssertionFailure() << "did not abort; stderr: " << r.err;
    if (r.err.find(message) == std::string::npos)
        return ::testing::AssertionFailure() << "stderr lacks \"" << message << "\": " << r.err;
    return ::testing::AssertionSuccess();
}
