// A speedrun on a clock, a reset button and test keys of the test's own,
// with its records in a temporary folder and the LiveSplit link's thread
// never started (the link's own tests drive it step by step).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Game/hooks/modes.h"
#include "hooks/modes.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/modes/speedrun.h"
#include "pc_port/modes/speedrun_livesplit.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/modes/hooks/settings.h"
#include "tests/support/temp_dir.h"

// Drives a speedrun by hand: the platform functions read one shared state, which a test moves by
// stepping the clock or pressing keys. SetUp resets that state first, installs the platform and
// the link's clock, and sets the folder before it makes the speedrun forget what it holds.
// TearDown ends the run while folder and platform are still in place, then removes both.
struct SpeedrunClockState {
    uint64_t counter = 0;
    uint64_t frequency = 1000; // one count a millisecond
    uint32_t ticks = 5000;
    bool resetHeld = false;
    bool keys[512] = {};
};
inline SpeedrunClockState& srClock() {
    static SpeedrunClockState s;
    return s;
}

using zbtest::TempDir;

class SpeedrunTest : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        srClock() = SpeedrunClockState{};
        static const SpeedrunPlatform platform = {
            [] { return srClock().counter; },
            [] { return srClock().frequency; },
            [] { return srClock().ticks; },
            [] { return srClock().resetHeld; },
            [](int sc) { return sc >= 0 && sc < 512 && srClock().keys[sc]; },
        };
        speedrun_set_platform(&platform);
        // Time stands at zero, a wait returns at once without touching its lock, and the last
        // entry ignores the client it is given.
        static const LsClock noThread = {[] { return int64_t(0); },
                                         [](std::condition_variable&, std::unique_lock<std::mutex>&, int) {},
                                         [](LsClient*) {}};
        speedrun_ls_set_clock(&noThread);
        speedrun_set_folder(dir.path().string().c_str());
        speedrun_forget_everything();
    }
    void TearDown() override {
        speedrun_reset_state(false);
        speedrun_set_folder(nullptr);
        speedrun_set_platform(nullptr);
    }
    static void category(int c) { zbtest::fake::modes::speedrunSettings().category = c; }
    static void advance(uint64_t ms) {
        // Multiplied before it is divided, so a frequency below 1000 still counts: 250 ms at 100 a
        // second gives 25 counts. The ticks stay in milliseconds whatever the frequency.
        srClock().counter += ms * srClock().frequency / 1000;
        srClock().ticks += uint32_t(ms);
    }
    std::string file(const std::string& name) const {
        std::FILE* f = std::fopen((dir.path() / name).string().c_str(), "rb");
        // A marker text, so that a test can tell a file that was not written from an empty one.
        if (!f) return "<missing>";
        std::fclose(f);
        return TempDir::read(dir.path() / name);
    }
    TempDir dir;
};
