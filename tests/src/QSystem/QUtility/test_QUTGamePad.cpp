// The game pad over injected pad statuses: stick normalisation and emulated
// directions, auto-repeat, the reset combination, port assignment and errors.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTGamePad.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/QUtility/hooks/sysVTU.h"
#include "tests/src/QSystem/QUtility/qut_test.h"

namespace {

using quttest::g_nextPads;

class GamePad : public quttest::InjectedPads {};

TEST_F(GamePad, SticksNormaliseAndClamp) {
    QUTGamePad pad(0);
    g_nextPads[0].stick_x = 54;
    QUTGamePad::read();
    EXPECT_FLOAT_EQ(pad.getMainStick().x, 1.0f);
    EXPECT_EQ(pad.getMainStick().angle, 0x4000); // y = 0: straight right

    g_nextPads[0].stick_x = 127;
    g_nextPads[0].stick_y = 127;
    QUTGamePad::read();
    EXPECT_NEAR(pad.getMainStick().x, 0.707f, 0.001f);
    EXPECT_NEAR(pad.getMainStick().y, 0.707f, 0.001f);
    EXPECT_FLOAT_EQ(pad.getMainStick().value, 1.0f);
    EXPECT_EQ(pad.getButton() & (QUTGamePad::kMainRight | QUTGamePad::kMainUp),
              QUTGamePad::kMainRight | QUTGamePad::kMainUp);

    g_nextPads[0].substick_x = 21; // second stick divides by 42
    QUTGamePad::read();
    EXPECT_FLOAT_EQ(pad.getSubStick().x, 0.5f);
    EXPECT_TRUE(pad.getButton() & QUTGamePad::kSubRight);
}

TEST_F(GamePad, StickAnglesAroundTheTurn) {
    QUTGamePad pad(0);
    struct Case {
        std::int8_t x, y;
        std::uint16_t angle;
    };
    // Straight up is 32768.0 before the conversion: it must read 0x8000.
    const Case cases[] = {{0, -100, 0x0000}, {0, 100, 0x8000}, {-100, 0, 0xC000}, {100, 0, 0x4000}};
    for (const Case& c : cases) {
        g_nextPads[0].stick_x = c.x;
        g_nextPads[0].stick_y = c.y;
        QUTGamePad::read();
        EXPECT_EQ(std::uint16_t(pad.getMainStick().angle), c.angle) << int(c.x) << "," << int(c.y);
    }
    g_nextPads[0].stick_x = g_nextPads[0].stick_y = 0;
    QUTGamePad::read();
    EXPECT_EQ(std::uint16_t(pad.getMainStick().angle), 0x4000u); // centred keeps the last angle
}

// Each position is read twice: a stick held where it was keeps its reading,
// whichever side of the in-between band it came from.
TEST_F(GamePad, StickDirectionHysteresis) {
    QUTGamePad pad(0);
    const float xs[] = {0.3f, 0.3f, 0.6f, 0.6f, 0.4f, 0.4f, 0.2f, 0.2f, 0.4f, 0.4f};
    const bool right[] = {false, false, true, true, true, true, false, false, false, false};
    for (int i = 0; i < 10; ++i) {
        g_nextPads[0].stick_x = std::int8_t(std::lround(xs[i] * 54.0f));
        QUTGamePad::read();
        EXPECT_EQ((pad.getButton() & QUTGamePad::kMainRight) != 0, right[i]) << "step " << i;
    }
}

TEST_F(GamePad, RepeatAfterDelayAtRate) {
    QUTGamePad pad(0);
    pad.setButtonRepeat(PC_PAD_A, 20, 5);
    g_nextPads[0].buttons = PC_PAD_A | PC_PAD_B; // B is outside the mask
    std::vector<int> aFrames, bFrames;
    for (int frame = 0; frame <= 31; ++frame) {
        QUTGamePad::read();
        if (pad.getRepeat() & PC_PAD_A) aFrames.push_back(frame);
        if (pad.getRepeat() & PC_PAD_B) bFrames.push_back(frame);
    }
    EXPECT_EQ(aFrames, (std::vector<int>{0, 20, 25, 30}));
    EXPECT_EQ(bFrames, (std::vector<int>{0}));
}

TEST_F(GamePad, RepeatCountsOnlyStepFrames) {
    QUTGamePad pad(0);
    pad.setButtonRepeat(PC_PAD_A, 2, 1);
    g_nextPads[0].buttons = PC_PAD_A;
    QUTGamePad::read(); // press
    zbtest::fake::QUtility::system().frame_step = 0;
    for (int i = 0; i < 5; ++i) {
        QUTGamePad::read();
        EXPECT_EQ(pad.getRepeat(), 0u);
    }
    zbtest::fake::QUtility::system().frame_step = 1;
    QUTGamePad::read();
    EXPECT_EQ(pad.getRepeat(), 0u);
    QUTGamePad::read();
    EXPECT_EQ(pad.getRepeat(), PC_PAD_A);
}

TEST_F(GamePad, PressedAndReleasedSets) {
    QUTGamePad pad(0);
    g_nextPads[0].buttons = PC_PAD_A;
    g_nextPads[0].trigger_left = 150;
    QUTGamePad::read();
    EXPECT_EQ(pad.getTrigger(), PC_PAD_A);
    EXPECT_FLOAT_EQ(pad.getButtonState().triggerLeftValue, 1.0f);
    g_nextPads[0].buttons = PC_PAD_B;
    QUTGamePad::read();
    EXPECT_EQ(pad.getTrigger(), PC_PAD_B);
    EXPECT_EQ(pad.getRelease(), PC_PAD_A);
    EXPECT_EQ(pad.getButton(), PC_PAD_B);
}

int g_resets = 0;
int g_resetPort = -2;
void onReset(int port, void* argument) {
    ++g_resets;
    g_resetPort = port;
    EXPECT_EQ(argument, &g_resets);
}

// The pads' time base, stepped by hand: the hold is measured on it, never on
// the wall clock, which a loaded machine stretches.
std::uint64_t g_now = 0;
std::uint64_t steppedTime() { return g_now; }

// Holds a combination for `ticks` of the pads' time base, read at the hold's
// start and at its end, and answers the resets.
int holdFor(std::uint16_t buttons, std::uint64_t ticks) {
    g_resets = 0;
    g_resetPort = -2;
    QUTGamePad::clearResetOccurred();
    QUTGamePad::setResetCallback(onReset, &g_resets);
    QUTGamePad::setTimeBase(steppedTime);
    QUTGamePad pad(1);
    g_nextPads[1].buttons = buttons;
    g_now = 1000;
    QUTGamePad::read(); // the hold counts from the first read that sees it
    g_now += ticks;
    QUTGamePad::read();
    return g_resets;
}

TEST_F(GamePad, ResetCombinationHeldForTheHoldTime) {
    EXPECT_EQ(QUTGamePad::getResetHoldTime(), 20250000u);
    const std::uint64_t hold = QUTGamePad::kDefaultResetHoldTicks;
    EXPECT_EQ(holdFor(0x1600, hold - 1), 0) << "one tick short";
    EXPECT_FALSE(QUTGamePad::hasResetOccurred());
    EXPECT_EQ(holdFor(0x1600, hold), 1);
    EXPECT_EQ(g_resetPort, 1);
    EXPECT_TRUE(QUTGamePad::hasResetOccurred());
    {
        QUTGamePad pad(1);
        g_now += hold; // still held: no second reset
        QUTGamePad::read();
        EXPECT_EQ(g_resets, 1);
    }
    EXPECT_EQ(holdFor(0x1600 | PC_PAD_A, hold), 0);
    QUTGamePad::setTimeBase(nullptr);
}

TEST_F(GamePad, CheckResetByHeldTime) {
    QUTGamePad::setResetCallback(onReset, &g_resets);
    g_resets = 0;
    QUTGamePad pad(2);
    pad.checkReset(20249999);
    EXPECT_EQ(g_resets, 0);
    pad.checkReset(20250000);
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(QUTGamePad::getResetPort(), 2);
    pad.checkReset(40500000); // still held: no second reset
    EXPECT_EQ(g_resets, 1);
    QUTGamePad::clearResetOccurred();
    pad.checkReset(20250000);
    EXPECT_EQ(g_resets, 2);
}

TEST_F(GamePad, MissingControllerClearsThePortAndAsksForItsReset) {
    QUTGamePad pad(1);
    g_nextPads[1].buttons = PC_PAD_A;
    g_nextPads[1].stick_x = 100;
    QUTGamePad::read();
    EXPECT_EQ(pad.getButton() & PC_PAD_A, PC_PAD_A);
    g_nextPads[1] = pc_pad_status{};
    g_nextPads[1].error = PC_PAD_ERR_NO_CONTROLLER;
    g_nextPads[1].buttons = PC_PAD_A; // ignored without a controller
    QUTGamePad::read();
    EXPECT_EQ(pad.getButton(), 0u);
    EXPECT_EQ(pad.getRelease() & PC_PAD_A, PC_PAD_A);
    EXPECT_FLOAT_EQ(pad.getMainStick().x, 0.0f);
    EXPECT_EQ(pad.getError(), -1);
    EXPECT_FALSE(pad.isConnected());
}

TEST_F(GamePad, OtherErrorsKeepHeldButtons) {
    QUTGamePad pad(0);
    g_nextPads[0].buttons = PC_PAD_X;
    QUTGamePad::read();
    g_nextPads[0].error = -2;
    g_nextPads[0].buttons = 0;
    QUTGamePad::read();
    EXPECT_EQ(pad.getButton(), PC_PAD_X);
    EXPECT_EQ(pad.getTrigger(), 0u);
    EXPECT_EQ(pad.getRelease(), 0u);
}

TEST_F(GamePad, UnassignedPadsTakeFreePortsWithoutErrors) {
    g_nextPads[1].error = PC_PAD_ERR_NO_CONTROLLER;
    QUTGamePad first(0);
    QUTGamePad a, b, c;
    QUTGamePad::read();
    EXPECT_EQ(a.getPort(), 2); // 0 taken, 1 without a controller
    EXPECT_EQ(b.getPort(), 3);
    EXPECT_EQ(c.getPort(), -1);
    g_nextPads[1].error = 0;
    QUTGamePad::read();
    EXPECT_EQ(c.getPort(), 1);
    QUTGamePad d;
    EXPECT_EQ(d.assignPort(), -1); // every port taken
    EXPECT_EQ(d.getPort(), -1);
    EXPECT_EQ(QUTGamePad::getGamePad(3), &b);
}

TEST_F(GamePad, DestroyedPadFreesItsPort) {
    {
        QUTGamePad pad(0);
        EXPECT_EQ(QUTGamePad::getGamePad(0), &pad);
    }
    EXPECT_EQ(QUTGamePad::getGamePad(0), nullptr);
    QUTGamePad next;
    QUTGamePad::read();
    EXPECT_EQ(next.getPort(), 0);
}

TEST_F(GamePad, RumbleRunsItsLengthOnlyWhileAllowed) {
    QUTGamePad pad(0);
    pad.startRumble(3);
    for (int i = 0; i < 3; ++i) {
        QUTGamePad::read();
        EXPECT_EQ(pad.getRumble().length, 3u);
    }
    QUTGamePad::read();
    EXPECT_EQ(pad.getRumble().length, 0u);

    pad.startPatternRumble(0xA0000000, 4, 8);
    QUTGamePad::setRumbleMask(0x40000000); // port 0 leaves the mask
    EXPECT_EQ(pad.getRumble().length, 0u);
    EXPECT_EQ(QUTGamePad::getRumbleMask(), 0x40000000u);
}

} // namespace
