// The display's frame cycle on a fake clock and through the recording
// graphics fake: pacing by retraces and by time, the double-buffer steps,
// overlays, frame phase, the hang report and the forms that stop the program.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QUtility/QUTAssertMessage.h"
#include "QSystem/QUtility/QUTFader.h"
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "QSystem/QUtility/QUTPerfBars.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/host/pc_vi.h"
#include "tests/src/QSystem/QUtility/qut_test.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/pc_port/host/hooks/vr_controls.h"
#include "tests/support/gx_recorder.h"

using Fn = gxrec::Fn;

namespace {

// Time in ticks, 40.5 to the microsecond; only `slept` is in microseconds. Reading the clock moves
// it on by `stepPerRead`, so a loop that only re-checks the time still comes to an end.
struct FakeClock {
    std::uint64_t now = 1000000;
    int sleeps = 0;
    std::uint64_t slept = 0;       // microseconds
    std::uint64_t stepPerRead = 1; // time passes while the wait re-checks
};
FakeClock g_clock;

// The step is added before the value is returned, so the first read after a reset gives 1000001,
// and two reads are never equal while the step is above 0.
const QFWDisplayClock kFakeClock{[] { return g_clock.now += g_clock.stepPerRead; },
                                 [](std::uint32_t micros) {
                                     ++g_clock.sleeps;
                                     g_clock.slept += micros;
                                     // Sleeping moves the time on without any real delay: 1000
                                     // microseconds add 40500 ticks.
                                     g_clock.now += std::uint64_t(double(micros) * 40.5);
                                 }};

// The height of the drawing buffer and of the picture shown are the same, so nothing is scaled;
// fields not named here are zero.
pc_render_mode makeMode(std::uint16_t efb = 448) {
    pc_render_mode m{};
    m.fb_width = 608;
    m.efb_height = efb;
    m.xfb_height = efb;
    return m;
}

class Display : public ::testing::Test {
protected:
    void SetUp() override {
        // Retraces and clock are replaced before anything is created that could use them. The
        // recorder is reset last, which removes the graphics calls made by creating the video
        // manager and the printer.
        quttest::useFakeRetraces();
        g_clock = FakeClock{};
        QFWDisplay::setClock(&kFakeClock);
        QFWDisplay::resetPacing();
        QUTAssertMessage::clear();
        QUTVideo::create(&mode);
        QUTFrameBufferPrinter::create();
        gxrec::reset();
    }
    void TearDown() override {
        QUTVideo::destroy(); // no two-frame wait in the display's end
        QFWDisplay::destroyManager();
        QUTFrameBufferPrinter::destroy();
        // A null clock brings back the real one.
        QFWDisplay::setClock(nullptr);
    }
    void drainQueue() {
        // Receives without blocking until the queue reports empty. Retrace counts left in the
        // queue could otherwise end a wait the test expects to run its full length.
        while (pc_os_receive_message(QUTVideo::getManager()->getMessageQueue(), nullptr, 0)) {}
    }
    pc_render_mode mode = makeMode();
};

TEST_F(Display, CreatedOnceButARenderModeStillApplies) {
    QFWDisplay* first = QFWDisplay::createManager(nullptr, nullptr, 2, true);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isAlphaEnabled());
    EXPECT_EQ(first->getFrameBufferSet()->getBufferingMode(), 2);
    EXPECT_NE(QUTPerfBars::getManager(), nullptr);
    const GXTexObj* clearing = static_cast<const GXTexObj*>(gxrec::find(Fn::GXInitTexObj)->p);
    EXPECT_NE(clearing, nullptr);
    EXPECT_EQ(gxrec::find(Fn::GXInitTexObj)->i[3], 0x16); // image, width, height, format

    const pc_render_mode other = makeMode(240);
    // While a display exists, another create returns it. The new render mode goes to the video
    // manager, but the buffering mode asked for here, 1, is ignored and 2 stays.
    EXPECT_EQ(QFWDisplay::createManager(&other, nullptr, 1, false), first);
    EXPECT_EQ(QUTVideo::getManager()->getRenderMode(), &other);
    EXPECT_EQ(first->getFrameBufferSet()->getBufferingMode(), 2);
}

TEST_F(Display, RetracePacingGivesUpAfterAHundredSleeps) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    drainQueue();
    display->waitForFrame();
    // With the queue empty and no retrace coming, the wait gives up after 100 sleeps of 1000
    // microseconds, 100000 in all, so a stopped video signal cannot hold the program for ever.
    EXPECT_EQ(g_clock.sleeps, 100);
    EXPECT_EQ(g_clock.slept, 100000u);
}

TEST_F(Display, RetracePacingEndsAtTheTargetRetrace) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    drainQueue();
    pc_vi_wait_retrace(); // the video manager queues its count
    display->waitForFrame();
    EXPECT_EQ(g_clock.sleeps, 0);
    // The next target is one retrace on; an older count does not end it.
    display->waitForFrame();
    EXPECT_EQ(g_clock.sleeps, 100);
}

TEST_F(Display, VrDrainsTheQueueWithoutWaiting) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    zbtest::fake::host::vr_controls().vr_on = true;
    pc_vi_wait_retrace();
    display->waitForFrame();
    EXPECT_EQ(g_clock.sleeps, 0);
    // The queue is empty although the call did not wait: counts are still taken out, or they would
    // pile up.
    EXPECT_EQ(pc_os_receive_message(QUTVideo::getManager()->getMessageQueue(), nullptr, 0), 0);
    display->waitForFrame(); // nothing queued: still no wait
    EXPECT_EQ(g_clock.sleeps, 0);
}

TEST_F(Display, TimePacingKeepsALateFrameFromShorteningTheNext) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    // 675000 ticks are about 16667 microseconds, one frame at 60 per second.
    display->setTicksPerFrame(675000);
    display->waitForFrame(); // first use: the deadline is now
    EXPECT_EQ(g_clock.sleeps, 0);
    display->waitForFrame();
    EXPECT_GE(g_clock.now, 1000000u + 675000u);
    // A sleep of whole microseconds can overshoot the deadline by up to one of them, 40.5 ticks,
    // rounded up to 41.
    EXPECT_LE(g_clock.now, 1000000u + 675000u + 41u); // sleeps whole microseconds, then re-checks

    // 810000 / 40.5 = 20000 microseconds, so this frame is some 135000 ticks over its 675000.
    g_clock.now += 810000; // the game took 20 ms
    const std::uint64_t late = g_clock.now;
    const int before = g_clock.sleeps;
    display->waitForFrame(); // already past the deadline
    EXPECT_EQ(g_clock.sleeps, before);
    display->waitForFrame();
    // The new deadline counts from the late moment. Counted from the missed deadline, the next
    // frame would have been only about 540000 ticks long.
    EXPECT_GE(g_clock.now, late + 675000u);
}

TEST_F(Display, WaitFramesOfNoneOrFewerReturnsAtOnce) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    drainQueue();
    display->waitFrames(0);
    display->waitFrames(-3);
    EXPECT_EQ(g_clock.sleeps, 0);
    display->waitFrames(2);
    // No retrace comes, so each of the two frames runs to its limit of 100 sleeps.
    EXPECT_EQ(g_clock.sleeps, 200);
}

TEST_F(Display, DoubleBufferingCopiesAndSwitches) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    QUTFrameBufferSet* set = display->getFrameBufferSet();
    // A retrace is queued before every frameBegin so that its wait ends at once.
    pc_vi_wait_retrace();
    display->frameBegin(); // nothing drawn yet: buffer 0 is next
    EXPECT_EQ(gxrec::count(Fn::GXCopyDisplay), 0u);
    EXPECT_EQ(set->getDrawingIndex(), 0);
    display->renderEnd();
    display->frameEnd();

    pc_vi_wait_retrace();
    // Drops the first frame's calls, so whatever is found below belongs to the second frameBegin.
    gxrec::clear();
    display->frameBegin();
    const gxrec::Call* copy = gxrec::find(Fn::GXCopyDisplay);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->p, set->getBuffer(0));
    EXPECT_EQ(copy->i[0], 1); // with clearing
    EXPECT_EQ(set->getDrawnIndex(), 0);
    // Copying finishes buffer 0, which becomes the drawn one, and the next picture goes to buffer
    // 1.
    EXPECT_EQ(set->getDrawingIndex(), 1);
    // The printer follows the buffer just copied, so its text lands on the finished picture.
    EXPECT_EQ(QUTFrameBufferPrinter::getManager()->getFrameBuffer(), set->getBuffer(0));
    EXPECT_EQ(gxrec::last(Fn::GXSetPixelFormat)->i[0], 0); // no alpha, no anti-aliasing
    EXPECT_EQ(gxrec::last(Fn::GXSetDither)->i[0], 0);
    EXPECT_NE(gxrec::find(Fn::GXInvalidateVertexCache), nullptr);
}

TEST_F(Display, DoubleBufferClearsWhenTheDrawnPictureIsNotShownYet) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, true);
    display->setClearColor(GXColor{10, 20, 30, 40});
    QUTFrameBufferSet* set = display->getFrameBufferSet();
    // Buffer 1 is drawn but buffer 0 is still shown. Drawing into 0 would mean overwriting the
    // picture on screen, so this frame must not copy.
    set->setShownIndex(0);
    set->setDrawnIndex(1);
    set->setDrawingIndex(0);
    pc_vi_wait_retrace();
    // The retrace showed the drawn buffer; make it lag again.
    set->setShownIndex(0);
    gxrec::clear();
    display->frameBegin();
    // Clearing normally comes with the copy. Without a copy, the old contents are covered by a
    // quad in the clear colour instead.
    EXPECT_EQ(gxrec::count(Fn::GXCopyDisplay), 0u);
    const gxrec::Call* quad = gxrec::find(Fn::GXBegin);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->i[0], 0x80);
    const gxrec::Call* color = gxrec::find(Fn::GXSetTevColor);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->i[1], 10);
    EXPECT_EQ(color->i[4], 40);
    EXPECT_EQ(gxrec::count(Fn::GXPosition3f), 4u);
    // The third corner lies opposite the origin, so 608 by 448 shows that the quad covers the
    // whole buffer.
    EXPECT_EQ(gxrec::find(Fn::GXPosition3f, 2)->f[0], 608.0f);
    EXPECT_EQ(gxrec::find(Fn::GXPosition3f, 2)->f[1], 448.0f);
    EXPECT_EQ(gxrec::last(Fn::GXSetPixelFormat)->i[0], 1); // destination alpha
}

TEST_F(Display, RenderEndDrawsTheOverlaysOverTheWholeFrame) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    QUTFader fader(0, 0, 608, 448, GXColor{0, 0, 0, 0});
    display->setFader(&fader);
    // Both kinds of bars are switched off so that the fader's box is the only one recorded.
    QUTPerfBars::getManager()->setFrameBarsVisible(false);
    QUTPerfBars::getManager()->setHeapBarVisible(false);
    display->renderEnd();
    ASSERT_EQ(quttest::twoD().ortho.size(), 4u);
    EXPECT_EQ(quttest::twoD().ortho[0].width, 608.0f);
    EXPECT_EQ(quttest::twoD().ortho[0].height, 448.0f);
    EXPECT_EQ(quttest::twoD().ortho[0].nearZ, -1.0f);
    ASSERT_EQ(quttest::twoD().boxes.size(), 1u); // the covered fader
    // The fader was given a colour with alpha 0, yet while it covers the screen its box is drawn
    // fully opaque.
    EXPECT_EQ(quttest::twoD().boxes[0].color.a, 255);
}

TEST_F(Display, FrameEndCountsRetracesSinceTheLastFrameEnd) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    display->frameEnd();
    // The first frameEnd has no earlier one to measure from and counts 0; the second counts the
    // two retraces in between.
    EXPECT_EQ(QUTPerfBars::getManager()->getStatusCount(), 0u);
    pc_vi_wait_retrace();
    pc_vi_wait_retrace();
    display->frameEnd();
    EXPECT_EQ(QUTPerfBars::getManager()->getStatusCount(), 2u);
    EXPECT_EQ(QFWDisplay::getAlarmCount(), 0u); // the draw-done alarm is gone again
}

TEST(DisplayPhase, GuardsAndValues) {
    // Starts at -1, a value the function does not give, so a 0 afterwards proves that the guard
    // wrote the phase and did not just return early.
    float phase = -1.0f;
    EXPECT_EQ(QFWDisplay::computeFramePhase(675000, 0, 0, &phase), 0u);
    EXPECT_EQ(phase, 0.0f);
    phase = -1.0f;
    EXPECT_EQ(QFWDisplay::computeFramePhase(0, 670000, 100, &phase), 0u);
    EXPECT_EQ(phase, 0.0f);
    // 2F = 1,350,000; the next multiple of 670,000 is 2,010,000.
    EXPECT_EQ(QFWDisplay::computeFramePhase(675000, 670000, 0, &phase), 660000u);
    EXPECT_NEAR(phase, 660000.0f / 675000.0f, 1e-6);
    // A lag past the gap wraps by one interval.
    EXPECT_EQ(QFWDisplay::computeFramePhase(675000, 670000, 700000, &phase), 630000u);
    // Short frames cap the phase at 1.
    QFWDisplay::computeFramePhase(100000, 670000, 0, &phase);
    EXPECT_EQ(phase, 1.0f);
}

TEST_F(Display, AssertionMessageShowsForItsLife) {
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    QUTAssertMessage::set("first line", "second line", 2);
    // Runs two frames longer than the message's life of 2, to show that the count stops at 0 and
    // does not go negative. The text can still be read after it has expired.
    for (int frame = 0; frame < 4; ++frame) {
        pc_vi_wait_retrace();
        display->frameBegin();
    }
    EXPECT_EQ(QUTAssertMessage::getLife(), 0);
    EXPECT_STREQ(QUTAssertMessage::getLine(1), "second line");
}

TEST_F(Display, HangHandlerReportsAnUnknownStateUnderVerbose) {
    zbtest::ChildOptions verbose;
    // Set for the child only; the setting does not reach the other tests.
    verbose.env["ZIBBET_VERBOSE"] = "1";
    const zbtest::ChildResult r = zbtest::run_forked(
        [] {
            QFWDisplay::hangHandler(nullptr, nullptr);
            // The recorded calls exist only in the child's memory, so they are checked there and
            // the verdict comes back as the exit code.
            return gxrec::count(Fn::GXWriteFifoU8) == 1 && gxrec::last(Fn::GXWriteFifoU32)->i[0] == 0x5800000F ? 0 : 1;
        },
        verbose);
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.out.find("GP status 111100 --> GP is in unknown state.\n"), std::string::npos) << r.out;
}

// The three forms differ in how many buffer pointers they take. Passing a real address picks the
// pointer overload and not the one with a buffering mode.
TEST(DisplayForms, UnusedCreateFormsStopWithTheirSignature) {
    const char* expected[] = {
        "static QFWDisplay* QFWDisplay::createManager(const _GXRenderModeObj*, void*, bool)",
        "static QFWDisplay* QFWDisplay::createManager(const _GXRenderModeObj*, void*, void*, bool)",
        "static QFWDisplay* QFWDisplay::createManager(const _GXRenderModeObj*, void*, void*, void*, bool)"};
    for (int form = 0; form < 3; ++form) {
        const zbtest::ChildResult r = zbtest::run_forked([form]() -> int {
            int buffer = 0;
            // The calls follow one another without an else because the chosen one ends the child.
            // If it did return, the last form would run and print its own signature, and the check
            // for the expected one would fail.
            if (form == 0) QFWDisplay::createManager(nullptr, &buffer, false);
            if (form == 1) QFWDisplay::createManager(nullptr, &buffer, &buffer, false);
            QFWDisplay::createManager(nullptr, &buffer, &buffer, &buffer, false);
        });
        EXPECT_TRUE(r.aborted());
        EXPECT_NE(r.err.find(std::string("[PC Port] unimplemented (unused in original) function reached: ") +
                             expected[form] + "\n"),
                  std::string::npos)
            << r.err;
    }
}

} // namespace

namespace {

// The real clock: five frames of 2 ms after the first (which only takes its
// deadline), none ending before its own deadline.
TEST(DisplayRealTime, TimePacedFramesTakeTheirPeriod) {
    quttest::useFakeRetraces();
    QFWDisplay::setClock(nullptr);
    QFWDisplay::resetPacing();
    QFWDisplay* display = QFWDisplay::createManager(nullptr, nullptr, 2, false);
    // 81000 / 40.5 = 2000 microseconds.
    display->setTicksPerFrame(81000); // 2 ms
    // Read before the first frame: each deadline follows the wake-up before
    // it, which comes after this, however late the test's own thread runs.
    const std::uint64_t start = pc_os_get_time();
    // Only sets the first deadline, so the frames are counted from the loop on.
    display->waitForFrame();
    for (std::uint64_t frame = 1; frame <= 5; ++frame) {
        display->waitForFrame();
        const std::uint64_t now = pc_os_get_time();
        // Allows each frame to be up to 41 ticks short: after frame 5 at least 404795 ticks must
        // have passed. There is no upper limit, since a busy machine may wake the thread late.
        EXPECT_GE(now - start, frame * (81000u - 41u)) << "frame " << frame; // whole microseconds of the time base
    }
    // There is no fixture here to clean up, so the test removes the display it made.
    QFWDisplay::destroyManager();
}

} // namespace
