// What the tests of the life gauges and the carry pop-ups stand on: a time
// scale of 1 with a game tick due in every frame, the recording graphics
// emptied, no cutscene and every hook fake back after the case.
#pragma once

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "Game/Movie/MoviePlayer.h"
#include "Graphics.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"

namespace infoboard {

struct Test : ::testing::Test {
    void SetUp() override {
        frame_timing::resetForTest();
        frame_timing::setForTest(1.0f, true);
        gxrec::reset();
    }
    void TearDown() override {
        frame_timing::resetForTest();
        Game::moviePlayer = nullptr;
        zbtest::fake::reset_all();
    }
    Graphics gfx;
};

} // namespace infoboard
