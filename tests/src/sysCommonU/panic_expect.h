// Runs code that is expected to end the program through the assertion sink in
// a forked child, and checks the message it left on standard error.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

// The child ends without unwinding: the temporary folders it makes (a disc
// of its own, say) go in one the parent makes for it and removes after it.
inline ::testing::AssertionResult panicsWith(const std::function<void()>& fn, const std::string& message) {
    const zbtest::TempDir temporary;
    zbtest::ChildOptions options;
    options.env["TMPDIR"] = temporary.path().string();
    auto r = zbtest::run_forked(
        [&] {
            fn();
            return 0;
        },
        options);
    if (!r.aborted()) return ::testing::AssertionFailure() << "did not abort; stderr: " << r.err;
    if (r.err.find(message) == std::string::npos)
        return ::testing::AssertionFailure() << "stderr lacks \"" << message << "\": " << r.err;
    return ::testing::AssertionSuccess();
}

// Runs code that is expected to stop for a game file the installation lacks
// or holds damaged: a clean stop, not an abort. The child ends with the
// game-file stop's status, and its standard error holds `message` (the
// panic's text or the file's name in the player's sentence).
// Like an abort, the stop ends the child without unwinding: its temporary
// folders go in one the parent removes.
inline ::testing::AssertionResult stopsForGameFile(const std::function<void()>& fn, const std::string& message) {
    const zbtest::TempDir temporary;
    zbtest::ChildOptions o;
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"}, {"TMPDIR", temporary.path().string()}};
    auto r = zbtest::run_forked(
        [&] {
            fn();
            return 0;
        },
        o);
    if (!r.exited_with(kGameFileStopStatus))
        return ::testing::AssertionFailure() << "did not stop for a game file; stderr: " << r.err;
    if (r.err.find("had to stop: the game file ") == std::string::npos)
        return ::testing::AssertionFailure() << "the player was not told: " << r.err;
    if (r.err.find(message) == std::string::npos)
        return ::testing::AssertionFailure() << "stderr lacks \"" << message << "\": " << r.err;
    return ::testing::AssertionSuccess();
}
