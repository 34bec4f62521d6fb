// The reveal of the game's messages over frames of 1/60 s: speeds, A held,
// B's fast-forward, the wait for A at a page end, auto text, jumps holding
// and the all-at-once processor. Pads are read from injected statuses.
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTGamePad.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/stand_in_system.h"

using zbtest::BmgWriter;
using zbtest::messageTag;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kA = 0x100, kB = 0x200;

pc_pad_status g_seqPad;

class Sequencing : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        g_seqPad = pc_pad_status{};
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = g_seqPad; };
        sys = zbtest::standInSystem(kFrame);
        Game::movieAutoText = false;
    }
    void TearDown() override {
        Game::movieAutoText = false;
        sys = nullptr;
        zbtest::fake::reset_all();
    }
    // One frame: the pad read with `buttons` held, then the control's update.
    bool frame(msgtest::Control<>& c, uint32_t buttons = 0) {
        g_seqPad.buttons = uint16_t(buttons);
        QUTGamePad::read();
        return c.update();
    }
    QUTGamePad pad{0};
};

std::string many(char c, int n) { return std::string(size_t(n), c); }

// Characters revealed after `frames` frames at a given speed tag and buttons.
struct SpeedCase {
    const char* name;
    std::string prefix;
    uint32_t buttons;
    float seconds; // per character
};

TEST_F(Sequencing, SpeedsAndAHeld) {
    const SpeedCase cases[] = {
        {"default", "", 0, 0.11f},
        {"speed 255", messageTag(2, 1, {255}), 0, 0.11f},
        {"speed 5", messageTag(2, 1, {5}), 0, 0.05f},
        {"A held", "", kA, 0.11f / 2.5f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        msgtest::Tables t({BmgWriter().group(1).message(c.prefix + many('x', 400)).build()});
        msgtest::Control<> control(&t);
        control.setPads(&pad, nullptr);
        ASSERT_TRUE(control.setMessageCode(1, 0));
        // Until the first character shows, then 600 frames (10 s) more.
        int guard = 0;
        while (control.seq()->charactersRevealed == 0 && guard++ < 100) frame(control, c.buttons);
        const int first = control.seq()->charactersRevealed;
        for (int i = 0; i < 600; ++i) frame(control, c.buttons);
        // Each call takes a frame's time off the timer, the one after a
        // revealed character too: a character costs its time less one frame.
        const float framesPerCharacter = c.seconds / kFrame - 1.0f;
        EXPECT_NEAR(control.seq()->charactersRevealed - first, 600.0f / framesPerCharacter, 1.5f);
        EXPECT_FLOAT_EQ(control.seq()->characterTime, c.prefix.empty() || c.prefix[5] == char(255) ? 0.11f : 0.05f);
    }
}

TEST_F(Sequencing, BSkipsOnceThenRunsTenTimesAsFast) {
    msgtest::Tables t({BmgWriter().group(1).message(many('x', 50) + messageTag(2, 0) + many('y', 50)).build()});
    msgtest::Control<> control(&t);
    control.setPads(&pad, nullptr);
    ASSERT_TRUE(control.setMessageCode(1, 0));
    frame(control, kB); // a new press: this frame still at the normal speed
    EXPECT_EQ(control.seq()->skips, 1);
    EXPECT_LT(control.seq()->charactersRevealed, 2);
    // Ten times the speed outruns the timer: the rest of the page at once.
    frame(control, 0);
    EXPECT_EQ(control.seq()->charactersRevealed, 50);
    EXPECT_EQ(control.seq()->waits, 1);
    for (int i = 0; i < 40; ++i) frame(control, i % 2 ? kB : 0);
    EXPECT_EQ(control.seq()->skips, 1);
    frame(control, kA);
    EXPECT_EQ(control.seq()->pageAdvances, 1);
    // The next page at the normal speed again.
    for (int i = 0; i < 12; ++i) frame(control, 0);
    EXPECT_GE(control.seq()->charactersRevealed, 1);
    EXPECT_LE(control.seq()->charactersRevealed, 2);
}

TEST_F(Sequencing, PageEndWaitsForANewPressOfA) {
    msgtest::Tables t({BmgWriter().group(1).message("ab" + messageTag(2, 0) + "cd").build()});
    msgtest::Control<> control(&t);
    control.setPads(&pad, nullptr);
    ASSERT_TRUE(control.setMessageCode(1, 0));
    // A held from the start: "ab" at 2.5 times the speed, then the wait.
    for (int i = 0; i < 60; ++i) frame(control, kA);
    EXPECT_EQ(control.seq()->charactersRevealed, 2);
    EXPECT_EQ(control.seq()->waits, 1);
    EXPECT_TRUE(control.seq()->flags & Z2QME::TSequenceProcessor::kWaitingForA);
    frame(control, 0);
    frame(control, kA); // pressed after the half second: the page turns
    EXPECT_EQ(control.seq()->pageAdvances, 1);
    EXPECT_TRUE(control.seq()->flags & Z2QME::TSequenceProcessor::kPageAdvanced);
    EXPECT_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1800"), 1);
    while (frame(control, 0)) {}
    EXPECT_EQ(control.seq()->charactersRevealed, 2); // "cd" on the new page
}

TEST_F(Sequencing, APressDuringTheHalfSecondIsIgnored) {
    msgtest::Tables t({BmgWriter().group(1).message("a" + messageTag(2, 0) + "b").build()});
    msgtest::Control<> control(&t);
    control.setPads(&pad, nullptr);
    ASSERT_TRUE(control.setMessageCode(1, 0));
    while (control.seq()->waits == 0) frame(control, 0);
    for (int i = 0; i < 20; ++i) frame(control, i % 2 ? kA : 0); // presses within 0.5 s
    EXPECT_EQ(control.seq()->pageAdvances, 0);
    for (int i = 0; i < 20; ++i) frame(control, 0);
    EXPECT_EQ(control.seq()->pageAdvances, 0);
    frame(control, kA);
    EXPECT_EQ(control.seq()->pageAdvances, 1);
}

TEST_F(Sequencing, AutoTextTurnsPagesAfterHalfASecond) {
    Game::movieAutoText = true;
    msgtest::Tables t({BmgWriter().group(1).message("ab" + messageTag(2, 0) + many('x', 100)).build()});
    msgtest::Control<> control(&t);
    ASSERT_TRUE(control.setMessageCode(1, 0));
    int frames = 0;
    while (control.seq()->waits == 0 && frames < 100) frame(control), ++frames;
    EXPECT_LT(frames, 3); // ten times the speed
    int waited = 0;
    while (control.seq()->pageAdvances == 0 && waited < 100) frame(control), ++waited;
    EXPECT_NEAR(waited, 30, 1);
    EXPECT_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1800"), 1);
    // Ten times the speed: the rest in the next frame.
    frame(control);
    EXPECT_EQ(control.seq()->charactersRevealed, 100);
}

TEST_F(Sequencing, AJumpStopsTheRevealForGood) {
    msgtest::Tables t({BmgWriter().group(1).message("ab" + messageTag(0xFC, 1) + "cd").message("zz").build()});
    msgtest::Control<> control(&t);
    control.setPads(&pad, nullptr);
    ASSERT_TRUE(control.setMessageCode(1, 0));
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(frame(control, kA));
    EXPECT_EQ(control.seq()->charactersRevealed, 2);
    EXPECT_EQ(control.getIndex(), 0);
    EXPECT_TRUE(control.getFlags() & Z2QME::TControl::kStarted);
    EXPECT_FALSE(control.getFlags() & Z2QME::TControl::kFinished);
}

TEST_F(Sequencing, NoSequenceShowsAllAtOnce) {
    msgtest::Tables t({BmgWriter().group(1).message("abc" + messageTag(2, 0) + "def").build()});
    msgtest::Control<Z2QME::TSeqProcNoSeq> control(&t);
    ASSERT_TRUE(control.setMessageCode(1, 0));
    EXPECT_FALSE(control.update());
    EXPECT_EQ(control.seq()->charactersRevealed, 6);
    EXPECT_EQ(control.seq()->getStatus(), QMessage::TSequenceProcessor::kEnded);
}

} // namespace
