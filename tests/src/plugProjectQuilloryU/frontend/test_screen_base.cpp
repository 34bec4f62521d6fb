// The front-end screens' life cycle: which requests each state takes, the
// phases ending one per update, and the archive kept once.
#include <gtest/gtest.h>

#include <string>

#include "FrameTiming.h"
#include "qil/ScreenBase.h"

namespace {

using qil::Screen::TScreenBase;

// A screen whose hooks answer what the test sets and write what ran.
class ScriptedScreen final : public TScreenBase {
public:
    void doSetup(QKRArchive*) override { log += "setup "; }
    void doOpen(qil::Screen::ArgOpen*) override { log += "open "; }
    void doClose(qil::Screen::ArgClose* arg) override { log += arg ? "close(arg) " : "close(null) "; }
    void doDismiss() override { log += "dismiss "; }
    void doEnterWait() override { log += "wait "; }
    bool doUpdateOpening() override { return openingDone; }
    bool doUpdateWaiting() override { return waitingDone; }
    bool doUpdateClosing() override { return closingDone; }
    void doDraw() override { ++draws; }

    std::string log;
    bool openingDone = true, waitingDone = true, closingDone = true;
    int draws = 0;
};

// A screen in the state, reached through its own protocol.
void bringTo(ScriptedScreen& s, std::uint32_t state) {
    s.openingDone = s.waitingDone = s.closingDone = false;
    if (state == TScreenBase::kIdle) return;
    s.open(nullptr);
    if (state == TScreenBase::kOpening) return;
    s.openingDone = true;
    s.update();
    s.openingDone = false;
    if (state == TScreenBase::kWaiting) return;
    s.close(nullptr);
}

} // namespace

TEST(FrontEndScreen, OpenIsTakenOnlyWhenIdleAndCloseOnlyWhenWaiting) {
    struct Case {
        std::uint32_t state;
        bool opens, closes;
    };
    const Case cases[] = {
        {TScreenBase::kIdle, true, false},
        {TScreenBase::kOpening, false, false},
        {TScreenBase::kWaiting, false, true},
        {TScreenBase::kClosing, false, false},
    };
    for (const Case& c : cases) {
        ScriptedScreen opened;
        bringTo(opened, c.state);
        opened.log.clear();
        EXPECT_EQ(opened.open(nullptr), c.opens) << c.state;
        EXPECT_EQ(opened.log == "open ", c.opens) << c.state << " " << opened.log;

        ScriptedScreen closed;
        bringTo(closed, c.state);
        closed.log.clear();
        qil::Screen::ArgClose arg;
        EXPECT_EQ(closed.close(&arg), c.closes) << c.state;
        EXPECT_EQ(closed.log == "close(arg) ", c.closes) << c.state << " " << closed.log;
    }
}

TEST(FrontEndScreen, DefaultHooksPassOnePhasePerUpdate) {
    ScriptedScreen s;
    ASSERT_TRUE(s.open(nullptr));
    EXPECT_TRUE(s.isOpening());
    s.update();
    EXPECT_TRUE(s.isWaiting());
    s.update(); // waiting ends at once: closed with no argument
    EXPECT_TRUE(s.isClosing());
    s.update();
    EXPECT_TRUE(s.isFinish());
    EXPECT_EQ(s.log, "open wait close(null) dismiss ");
}

TEST(FrontEndScreen, DismissWhileOpeningGoesIdleAndDrawsNothing) {
    ScriptedScreen s;
    s.openingDone = false;
    s.open(nullptr);
    s.draw();
    EXPECT_EQ(s.draws, 1);
    s.dismiss();
    EXPECT_TRUE(s.isFinish());
    s.draw();
    EXPECT_EQ(s.draws, 1);
}

TEST(FrontEndScreen, ASecondArchiveIsIgnored) {
    ScriptedScreen s;
    auto* first = reinterpret_cast<QKRArchive*>(0x1000);
    auto* second = reinterpret_cast<QKRArchive*>(0x2000);
    s.setArchive(first);
    s.setArchive(second);
    EXPECT_EQ(s.getArchive(), first);
    EXPECT_EQ(s.log, "setup ");
    EXPECT_STREQ(s.screenName(), "NoNameScreen");
    EXPECT_STREQ(qil::Screen::ArgOpen().argName(), "ArgOpen");
    EXPECT_STREQ(qil::Screen::ArgClose().argName(), "ArgClose");
}

// Seconds as frames of the 30 Hz game tick: whole seconds and their halves
// give their full counts (the float frame time is a little above 1/30 s),
// part of a frame is dropped, and no time is no frame.
TEST(FrontEndFrames, SecondsCountWholeFramesOfTheGameTick) {
    frame_timing::setForTest(1.0f, true);
    struct Case {
        float seconds;
        std::uint32_t frames;
    };
    for (const Case c : {Case{1.0f, 30}, Case{0.5f, 15}, Case{2.0f, 60}, Case{3.5f, 105}, Case{30.0f, 900},
                         Case{0.25f, 7}, Case{0.0f, 0}, Case{-1.0f, 0}})
        EXPECT_EQ(qil::Screen::framesOf(c.seconds), c.frames) << c.seconds;
    frame_timing::resetForTest();
}
