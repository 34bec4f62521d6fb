// The cutscene message window: the window pane's swing in and out along its
// half circle, the A-button arrow's blink, the pod's flight in and away, and
// the window's states, which pause the game while it shows, hold the
// cutscene's script until it has closed and let a skip drop it at once.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTGamePad.h"
#include "Z2QME/movieMessage.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/stand_in_system.h"

using Z2QME::Movie::ArrowBlink;
using Z2QME::Movie::PodFlight;
using Z2QME::Movie::WindowSwing;
using zbtest::BmgWriter;

namespace {

constexpr float kMovieWindowFrame = 1.0f / 60.0f;

// The swing from its far end to the anchor: it jumps to the start of the
// half circle, twice its size, and comes to rest at the anchor at about its
// own size once the half second is over and it has slowed down.
TEST(MovieWindowSwing, OpensAlongItsHalfCircleAndClosesInHalfASecond) {
    WindowSwing swing;
    swing.anchorAt(100.0f, 50.0f);
    EXPECT_FALSE(swing.visible());
    swing.open();
    EXPECT_TRUE(swing.visible());
    EXPECT_FLOAT_EQ(swing.x, 100.0f + 1000.0f);
    EXPECT_NEAR(swing.y, 50.0f, 1e-3f);
    EXPECT_NEAR(swing.scale, 2.035f, 1e-3f);
    int frames = 0;
    while (swing.state == WindowSwing::kOpening && frames < 600) {
        swing.step(kMovieWindowFrame);
        ++frames;
    }
    EXPECT_EQ(swing.state, WindowSwing::kOpen);
    EXPECT_GE(frames, 30) << "open before its half second";
    EXPECT_LT(std::hypot(swing.speedX, swing.speedY), 10.0f);
    EXPECT_NEAR(swing.scale, 1.035f, 1e-3f);
    // Open, it settles on its anchor.
    for (int i = 0; i < 60; ++i) swing.step(kMovieWindowFrame);
    EXPECT_NEAR(swing.x, 100.0f, 1.0f);
    EXPECT_NEAR(swing.y, 50.0f, 1.0f);

    swing.close();
    frames = 0;
    while (swing.state == WindowSwing::kClosing && frames < 600) {
        swing.step(kMovieWindowFrame);
        ++frames;
    }
    EXPECT_EQ(swing.state, WindowSwing::kClosed);
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_FALSE(swing.visible());
}

TEST(MovieWindowArrow, FadesInWhileShownAndBlinksOnceASecond) {
    ArrowBlink blink;
    EXPECT_EQ(blink.alpha(), 0);
    blink.shown = true;
    for (int i = 0; i < 30; ++i) blink.step(kMovieWindowFrame);
    EXPECT_NEAR(blink.fade, 1.0f, 1e-4f);
    // Half a second in: the blink at its brightest.
    EXPECT_NEAR(blink.alpha(), 255, 1);
    for (int i = 0; i < 45; ++i) blink.step(kMovieWindowFrame);
    EXPECT_NEAR(blink.phase, 0.25f, 0.02f) << "the phase wraps at one second";
    blink.shown = false;
    for (int i = 0; i < 30; ++i) blink.step(kMovieWindowFrame);
    EXPECT_EQ(blink.alpha(), 0);
}

// Sent in, the pod homes on its place and hums until it is sent away; it
// leaves above the frame or to its lower part as the first draw says.
TEST(MovieWindowPod, FliesInHumsAndLeavesWhereTheDrawSays) {
    PodFlight pod;
    pod.reset(640.0f, 480.0f);
    EXPECT_FLOAT_EQ(pod.x, 480.0f);
    EXPECT_FLOAT_EQ(pod.y, 480.0f);
    EXPECT_FALSE(pod.step()) << "an inactive pod hums";
    pod.sendIn(0.5f);
    EXPECT_NEAR(std::hypot(pod.headX, pod.headY), 1.0f, 1e-5f);
    int frames = 0;
    bool hummed = true;
    while (pod.state == PodFlight::kComingIn && frames < 600) {
        hummed = pod.step() && hummed;
        ++frames;
    }
    EXPECT_EQ(pod.state, PodFlight::kArrived);
    EXPECT_TRUE(hummed);
    EXPECT_TRUE(pod.step()) << "an arrived pod hums on";
    struct Case {
        float c;
        float y;
    } cases[] = {{0.2f, -1.25f * 480.0f}, {0.7f, 0.65f * 480.0f}};
    for (const Case& c : cases) {
        PodFlight away = pod;
        away.sendAway(c.c, 0.5f, 0.1f, 0.2f, 640.0f, 480.0f);
        EXPECT_FLOAT_EQ(away.targetX, (0.3f + 0.25f) * 640.0f);
        EXPECT_FLOAT_EQ(away.targetY, c.y);
        frames = 0;
        while (away.state == PodFlight::kLeaving && frames < 600) {
            EXPECT_FALSE(away.step()) << "a leaving pod hums";
            ++frames;
        }
        EXPECT_EQ(away.state, PodFlight::kGone) << c.c;
    }
    // Drawn left of and above its place, larger the deeper it is.
    EXPECT_FLOAT_EQ(pod.drawX(), pod.x - 250.0f - 15.2f);
    EXPECT_FLOAT_EQ(pod.drawY(true), pod.y - 25.0f - 15.2f);
    pod.depth = 0.0f;
    EXPECT_FLOAT_EQ(pod.drawScale(), 1.5f * 0.95f);
}

// A cutscene window over the test's tables, its panes made without a
// layout (the screens' layout files are the disc's).
struct MovieWindow : Z2QME::Movie::TControl {
    explicit MovieWindow(msgtest::Tables* t) : tables(t) { init(); }
    bool onInit() override {
        Z2QME::Window::TControl::onInit();
        // The screen steps its panes each frame, as the layout's would.
        windowScreen = new Z2QME::Movie::MessageWindowScreen;
        windowPane = new Z2QME::Movie::WindowPane;
        podScreen = new Z2QME::Movie::PodIconScreen;
        arrows[0] = new Z2QME::Movie::AbtnPane;
        windowScreen->callbacks.add(windowPane);
        windowScreen->callbacks.add(arrows[0]);
        initDrawInfo(kDrawInfos);
        return true;
    }
    Z2QME::TReference* getReference() override { return &tables->reference; }
    QMessage::TResourceContainer* getContainer() override { return &tables->container; }
    void finish() { mFlags |= Z2QME::TControl::kFinished; }
    msgtest::Tables* tables;
};

class MovieMessage : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        sys = zbtest::standInSystem(kMovieWindowFrame);
    }
    void TearDown() override {
        sys = nullptr;
        zbtest::fake::reset_all();
    }
    bool held(MovieWindow& w) const { return w.sequence()->flags & Z2QME::TSequenceProcessor::kHold; }
    bool sounded(const char* what) const { return zbtest::fake::sysVTU::sound().log.has(what); }
    // Frames until the window leaves `state` (at most ten seconds).
    int runWhile(MovieWindow& w, int state) {
        int frames = 0;
        while (w.state == state && frames < 600) {
            w.updateWithPads(&pad, nullptr);
            ++frames;
        }
        return frames;
    }
    msgtest::Tables tables{{BmgWriter().message("Hello").build()}};
    QUTGamePad pad{0};
};

// A text opens the window (the game paused, sound 6255, the script held
// while it swings in), runs while it is open, closes with 6256 once done and,
// when the window has gone and the pod has left, lets the script run on.
TEST_F(MovieMessage, ATextHoldsTheScriptUntilItsWindowHasClosed) {
    MovieWindow window(&tables);
    window.updateWithPads(&pad, nullptr);
    EXPECT_EQ(window.state, Z2QME::Movie::TControl::kHidden);
    EXPECT_FALSE(window.shown);
    window.setMessageCode(0, 0);
    window.updateWithPads(&pad, nullptr);
    EXPECT_EQ(window.state, Z2QME::Movie::TControl::kOpening);
    EXPECT_TRUE(window.shown);
    EXPECT_TRUE(held(window));
    EXPECT_EQ(zbtest::fake::game::game().messagePauses, 1);
    EXPECT_TRUE(sounded("se 0x186f"));
    EXPECT_EQ(window.podScreen->flight.state, PodFlight::kComingIn);
    runWhile(window, Z2QME::Movie::TControl::kOpening);
    EXPECT_EQ(window.state, Z2QME::Movie::TControl::kOpen);
    EXPECT_FALSE(held(window)) << "the text starts once the window is open";
    window.finish();
    window.updateWithPads(&pad, nullptr);
    EXPECT_EQ(window.state, Z2QME::Movie::TControl::kClosing);
    EXPECT_TRUE(sounded("se 0x1870"));
    EXPECT_TRUE(zbtest::fake::game::game().messageSuspendEnds.empty()) << "released while closing";
    runWhile(window, Z2QME::Movie::TControl::kClosing);
    EXPECT_EQ(window.state, Z2QME::Movie::TControl::kHidden);
    EXPECT_EQ(window.podScreen->flight.state, PodFlight::kGone);
    ASSERT_EQ(zbtest::fake::game::game().messageSuspendEnds.size(), 1u);
    EXPECT_EQ(zbtest::fake::game::game().messageSuspendEnds[0].amount, 1);
    EXPECT_TRUE(zbtest::fake::game::game().messageSuspendEnds[0].resume);
}

// A skip while the window shows closes it at once and drops its hold on the
// script without letting it run on; a hidden window ignores the skip.
TEST_F(MovieMessage, ASkipWhileShownDropsTheWindowAtOnce) {
    MovieWindow window(&tables);
    zbtest::fake::game::game().cutsceneSkipped = true;
    EXPECT_TRUE(window.updateWithPads(&pad, nullptr));
    EXPECT_TRUE(zbtest::fake::game::game().messageSuspendEnds.empty());
    zbtest::fake::game::game().cutsceneSkipped = false;
    window.setMessageCode(0, 0);
    window.updateWithPads(&pad, nullptr);
    ASSERT_TRUE(window.shown);
    zbtest::fake::game::game().cutsceneSkipped = true;
    EXPECT_TRUE(window.updateWithPads(&pad, nullptr));
    EXPECT_FALSE(window.shown);
    EXPECT_EQ(window.state, Z2QME::Movie::TControl::kHidden);
    ASSERT_EQ(zbtest::fake::game::game().messageSuspendEnds.size(), 1u);
    EXPECT_FALSE(zbtest::fake::game::game().messageSuspendEnds[0].resume);
}

// The A arrow fades in only while the text waits for A.
TEST_F(MovieMessage, TheArrowShowsOnlyWhileTheTextWaitsForA) {
    MovieWindow window(&tables);
    window.setMessageCode(0, 0);
    window.updateWithPads(&pad, nullptr);
    EXPECT_FALSE(window.arrows[0]->blink.shown);
    window.sequence()->flags |= Z2QME::TSequenceProcessor::kWaitingForA;
    window.updateWithPads(&pad, nullptr);
    EXPECT_TRUE(window.arrows[0]->blink.shown);
    window.sequence()->flags &= ~Z2QME::TSequenceProcessor::kWaitingForA;
    window.updateWithPads(&pad, nullptr);
    EXPECT_FALSE(window.arrows[0]->blink.shown);
}

// `setWindowState` answers the state it left; hiding holds the script.
TEST_F(MovieMessage, SetWindowStateAnswersTheStateItLeft) {
    MovieWindow window(&tables);
    EXPECT_EQ(window.setWindowState(Z2QME::Movie::TControl::kOpening), Z2QME::Movie::TControl::kHidden);
    EXPECT_EQ(window.windowPane->swing.state, WindowSwing::kOpening);
    EXPECT_EQ(window.setWindowState(Z2QME::Movie::TControl::kOpen), Z2QME::Movie::TControl::kOpening);
    EXPECT_FALSE(held(window));
    EXPECT_EQ(window.setWindowState(Z2QME::Movie::TControl::kHidden), Z2QME::Movie::TControl::kOpen);
    EXPECT_TRUE(held(window));
    EXPECT_FALSE(window.shown);
}

// A disc without the window's archive is named at once, not met later as a
// missing pane.
TEST_F(MovieMessage, AMissingWindowArchiveIsNamedAtItsStart) {
    const zbtest::ChildResult r = zbtest::run_forked([&] {
        struct Plain : Z2QME::Movie::TControl {
            explicit Plain(msgtest::Tables* t) : tables(t) {}
            Z2QME::TReference* getReference() override { return &tables->reference; }
            QMessage::TResourceContainer* getContainer() override { return &tables->container; }
            msgtest::Tables* tables;
        } window(&tables);
        window.init();
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("new_screen/cmn/message_window.szs"), std::string::npos) << r.err;
}

} // namespace
