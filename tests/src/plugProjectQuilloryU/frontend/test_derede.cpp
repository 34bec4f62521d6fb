// The title scene's Derede on its own: its bite in frames 8 to 10 of the
// attack, the missed bite, the second stick's hold on it, and its joint
// animation's loop.
#include <gtest/gtest.h>

#include <memory>

#include "FrameTiming.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "qil/ScreenBase.h"
#include "qil/Z2TitleDerede.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"

namespace {

using DeredeUnit = qil::title::Derede::TUnit;

// The pad hook's lambda captures nothing, so the pad state it copies has to live outside the
// fixture.
pc_pad_status gDeredePad;

// Each test sets creature positions or the unit's state directly, then steps whole frames; the
// Derede sees input only through a real pad object that reads gDeredePad.
class DeredeTest : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        gDeredePad = pc_pad_status{};
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gDeredePad; };
        frame_timing::setForTest(1.0f, true);
        flock = std::make_unique<qil::title::Zibbet::TMgr>();
        flock->createUnits(&area, false);
        derede = std::make_unique<qil::title::Derede::TMgr>();
        // The last test relies on this length: its entry ends at 38, two short of 40.
        derede->folder.setFrames(40);
        derede->create(&area, flock.get());
        // Every creature standing far off, but those a test places.
        for (auto& u : flock->units) {
            // Destination equals position, so a creature has nowhere to walk. This spot is about
            // 528 from the bite's centre at (80, 0), far outside its radius of 100.
            u.position = u.destination = {-390.0f, -240.0f};
            u.setState(qil::title::Zibbet::TUnit::kStanding);
        }
        // At the origin and facing +x, the Derede bites around (80, 0), so the tests can place
        // creatures along the x axis.
        unit().position = {0.0f, 0.0f};
        unit().direction = {1.0f, 0.0f};
        pad = std::make_unique<QUTGamePad>(0);
        unit().pad = pad.get();
    }
    void TearDown() override {
        // The unit holds a plain pointer to the pad, so it is cleared before the pad is destroyed.
        unit().pad = nullptr;
        pad.reset();
        frame_timing::resetForTest();
        QUTGamePad::resetClassState();
        zbtest::fake::reset_all();
    }
    DeredeUnit& unit() { return derede->unit; }
    // Only the second stick is rewritten, back to centre by default; other pad fields keep their
    // values between frames. The read must come before the update for the unit to see this frame's
    // tilt.
    void frame(std::int8_t subX = 0) {
        gDeredePad.substick_x = subX;
        QUTGamePad::read();
        unit().update();
    }

    // Members are destroyed in reverse order, so the Derede goes before the flock and area it was
    // given pointers to.
    qil::title::SceneArea area;
    std::unique_ptr<qil::title::Zibbet::TMgr> flock;
    std::unique_ptr<qil::title::Derede::TMgr> derede;
    std::unique_ptr<QUTGamePad> pad;
};

} // namespace

TEST_F(DeredeTest, ABiteEatsTheCreaturesOfItsCircleOnceInFramesEightToTen) {
    // The circle's centre lies 80 ahead, its radius is 100: the rim counts.
    flock->units[0].position = {80.0f, 0.0f};
    // 180 - 80 = 100 lies exactly on the rim and is eaten; 181 gives 101 and is spared.
    flock->units[1].position = {180.0f, 0.0f};
    flock->units[2].position = {181.0f, 0.0f};
    unit().state = DeredeUnit::kAttacking;
    int firstEaten = -1;
    for (int f = 0; f < 20; ++f) {
        frame();
        if (firstEaten < 0 && flock->units[0].vanished) firstEaten = f;
    }
    EXPECT_GE(firstEaten, 8);
    EXPECT_LE(firstEaten, 10);
    EXPECT_TRUE(flock->units[1].vanished);
    EXPECT_FALSE(flock->units[2].vanished);
    // The loop runs past the biting frames, so a creature counted twice would push this above two.
    EXPECT_EQ(unit().biteCount, 2);
    EXPECT_NE(unit().anim, DeredeUnit::kMissedBite);
}

TEST_F(DeredeTest, ABiteThatEatsNothingTurnsIntoTheMissedBiteAtFrameTen) {
    unit().state = DeredeUnit::kAttacking;
    int missedAt = -1;
    for (int f = 0; f < 20 && missedAt < 0; ++f) {
        // Read before the update, because the switch to the missed bite may change the player's
        // frame.
        const float before = unit().player.frame;
        frame();
        if (unit().anim == DeredeUnit::kMissedBite) missedAt = int(before);
    }
    EXPECT_EQ(missedAt, 10);
    EXPECT_EQ(unit().biteCount, 0);
}

TEST_F(DeredeTest, TheSecondStickHoldsItForFiveSecondsAfterTheLastTilt) {
    unit().state = DeredeUnit::kWaiting;
    for (int f = 0; f < 10; ++f) frame(127);
    EXPECT_TRUE(unit().isControlled());
    int frames = 0;
    // The bound ends the loop if the hold never runs out.
    while (unit().isControlled() && frames < 1000) {
        frame();
        ++frames;
    }
    // The last tilted frame counts the first of the five seconds.
    EXPECT_EQ(frames + 1, int(qil::Screen::framesOf(5.0f)));
    EXPECT_EQ(unit().state, DeredeUnit::kLeaving);
}

TEST_F(DeredeTest, TheMainStickNeverTakesItOver) {
    unit().state = DeredeUnit::kWaiting;
    // Set once, since frame() leaves the main stick alone and the tilt lasts through all five
    // frames.
    gDeredePad.stick_x = 127;
    for (int f = 0; f < 5; ++f) frame();
    EXPECT_FALSE(unit().isControlled());
}

TEST_F(DeredeTest, ALoopingEntryWrapsBackByItsLoopRange) {
    qil::E3DAnimPlayer player;
    player.bindFolder(&derede->folder);
    player.selectEntry(qil::title::Derede::TAnimFolder::kMove, 1.0f);
    player.play();
    player.frame = 34.5f;
    const float step = derede->folder.entries[0].speed;
    player.advance();
    // Wrapping subtracts the 29-frame range and keeps the overshoot: a step of 1 would take 34.5
    // to 35.5, then 6.5.
    EXPECT_FLOAT_EQ(player.frame, 34.5f + step - 29.0f);
    EXPECT_EQ(player.state, qil::E3DAnimPlayer::kLooping);
    // From here the player runs on to the entry's end without wrapping.
    player.finishLoop();
    for (int i = 0; i < 100 && !player.isFinished(); ++i) player.advance();
    EXPECT_TRUE(player.isFinished());
    EXPECT_FLOAT_EQ(player.frame, 38.0f); // the entry's end: two before its last frame
}
