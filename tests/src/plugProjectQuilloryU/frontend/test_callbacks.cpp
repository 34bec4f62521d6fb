// The front end's pane callbacks and cursor counter: the pulse's length,
// the cursor window's jump, and the counter's bounds and repeat.
#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "qil/2DCallBack.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/sample_disc_title.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"

namespace {

// The hook installed in SetUp is a lambda that captures nothing, so the pad state it hands out has
// to live at namespace scope.
pc_pad_status gCallBackPad;

// Holds the process-wide state these tests lean on: the fakes, the pad class state and the frame
// timing. Both ends of a test reset it, so no held button or forced timing carries over.
class FrontEndCallBacks : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        gCallBackPad = pc_pad_status{};
        // The hook copies gCallBackPad when it is called, so a later change to the buttons shows
        // at the next pad read. Only the first entry is written.
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gCallBackPad; };
        // Fixes the frame step at 1 with a game tick, which lets the tests count updates as
        // frames.
        frame_timing::setForTest(1.0f, true);
    }
    void TearDown() override {
        frame_timing::resetForTest();
        QUTGamePad::resetClassState();
        zbtest::fake::reset_all();
    }
};

// The first port's pad, its buttons held as a test sets them.
class HeldPad final : public QUTGamePad {
public:
    HeldPad() : QUTGamePad(0) {}
    // Setting the buttons alone changes nothing for a counter; the class-wide read is what carries
    // them into the pad.
    void hold(std::uint16_t held) {
        gCallBackPad.buttons = held;
        QUTGamePad::read();
    }
};

} // namespace

// Each leg takes 31 updates: the 31st reaches full alpha and turns the direction in that same
// update, and the 62nd is back at zero and turns it again.
TEST_F(FrontEndCallBacks, BlinkAlphaGoesUpAndDownInSixtyTwoFramesAndCanRestAtZero) {
    Q2DPane pane(nullptr, true, 1, Q2DBox{});
    qil::E2DCallBack_BlinkAlpha blink;
    blink.pane = &pane;
    for (int frame = 1; frame <= 62; ++frame) {
        blink.update();
        if (frame == 31) {
            EXPECT_EQ(pane.getAlpha(), 255);
            EXPECT_FALSE(blink.blink.rising);
        }
        if (frame == 61) {
            EXPECT_GT(blink.blink.value, 0.0f);
        }
    }
    // An exact comparison, so the fall must land on zero itself and not on a small rest left by
    // adding up float steps.
    EXPECT_EQ(blink.blink.value, 0.0f);
    EXPECT_TRUE(blink.blink.rising);
    EXPECT_EQ(pane.getAlpha(), 0);
    // Set while the value is already zero and the direction is rising; the five updates would lift
    // the alpha if the hold did not win over the direction.
    blink.blink.holdAtZero = true;
    for (int i = 0; i < 5; ++i) blink.update();
    EXPECT_EQ(pane.getAlpha(), 0);
    EXPECT_EQ(blink.blink.value, 0.0f);
}

TEST_F(FrontEndCallBacks, AWindowCursorWithoutATotalJumpsToItsTarget) {
    Q2DPane pane(nullptr, true, 1, Q2DBox{0, 0, 10, 10});
    qil::E2DCallBack_WindowCursor cursor;
    cursor.pane = &pane;
    cursor.startBox = {0, 0, 10, 10};
    cursor.targetBox = {0, 40, 10, 50};
    cursor.update();
    // The boxes differ only in y, so these two edges show the whole jump: 0 to 40 and 10 to 50 in
    // a single update.
    EXPECT_FLOAT_EQ(pane.getBounds().y0, 40.0f);
    EXPECT_FLOAT_EQ(pane.getBounds().y1, 50.0f);
}

TEST_F(FrontEndCallBacks, FontColoursLeaveAPaneThatIsNoTextBox) {
    Q2DPane pane(nullptr, true, 1, Q2DBox{});
    pane.setAlpha(77);
    qil::E2DCallBack_BlinkFontColor font;
    font.active = true;
    font.pane = &pane;
    font.update();
    EXPECT_EQ(pane.getAlpha(), 77);
    // The blink still advances by one step from zero although the pane cannot take the colours.
    EXPECT_FLOAT_EQ(font.blink.value, font.blink.step);
}

TEST_F(FrontEndCallBacks, TheCursorCounterStopsAtItsBoundsAndStepsAgainOnAFreshPress) {
    HeldPad pad;
    std::int32_t row = 7;
    qil::ECursorCounter counter;
    // The counter works on row through the pointer, so init itself can change the caller's value:
    // 7 is above the upper bound 5.
    counter.init(&pad, 0, 5, &row, qil::ECursorCounter::kDownIncreases, 0.66f, 0.15f);
    EXPECT_EQ(row, 5); // clamped
    pad.hold(0x4);     // down
    counter.update();
    // Down would raise the row from 5 to 6, past the bound, so the press counts as no move.
    EXPECT_FALSE(counter.moved);
    EXPECT_EQ(row, 5);
    pad.hold(0x8); // up: steps at once
    counter.update();
    EXPECT_TRUE(counter.moved);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(counter.previous, 5);
    // No pad read comes between the two updates, so the counter sees the same pad state as before
    // and must hold back by its own timing.
    counter.update(); // held: waits for the first delay
    EXPECT_FALSE(counter.moved);
    pad.hold(0);
    // This update lets the counter see the released button before the next press, which then moves
    // the row from 4 to 3 without a wait.
    counter.update();
    pad.hold(0x8);
    counter.update(); // released and pressed again: at once
    EXPECT_TRUE(counter.moved);
    EXPECT_EQ(row, 3);
}

TEST_F(FrontEndCallBacks, TheMixOfTwoColoursIsCutToBytes) {
    // The weights sum to 1.5 and are not normalised. Green is 0.75 * 255 = 191.25, cut to 191;
    // alpha is 0.75 * 510 = 382.5, held at 255.
    const GXColor mixed = qil::E2DMixColor({200, 0, 100, 255}, {100, 255, 0, 255}, 0.75f, 0.75f);
    EXPECT_EQ(mixed.r, 225);
    EXPECT_EQ(mixed.g, 191);
    EXPECT_EQ(mixed.b, 75);
    EXPECT_EQ(mixed.a, 255);
}

// A layout animation plays from its start to the end asked for, cut to the
// animation's own length; a file that is no animation leaves the callback
// without one (logged), a missing one stops the program naming it.
TEST(FrontEndAnimations, LoadingCutsTheEndToTheAnimationAndRefusesOtherFiles) {
    struct Case {
        const char* path;
        std::int32_t start, end;
        std::int16_t loadedEnd; // -1: no animation
        bool stops;
        // Looked for in the child's error output when the case stops, otherwise in its standard
        // output. Null means no check, which only a case that does not stop may use.
        const char* said;
    };
    const Case cases[] = {
        {"title_menu_6.bck", 5, 100, 100, false, nullptr},
        {"title_menu_6.bck", 0, 5000, 1300, false, nullptr},
        {"title_menu_6.blo", 0, 100, -1, false,
         "[PC Port] E2DCallBack_AnmBase::loadAnm: failed to load 'title_menu_6.blo'\n"},
        {"title_menu_9.bck", 0, 100, -1, true, "title_menu_9.bck"},
    };
    for (const Case& c : cases) {
        // Each case gets its own child because the missing file ends the whole process.
        const zbtest::ChildResult r = heaptest::inChild([c] {
            QKRHeap* root = heaptest::makeRoot(8u << 20);
            const std::vector<uint8_t> bytes = zbtest::title_screen_rarc();
            void* image = std::malloc(bytes.size());
            std::memcpy(image, bytes.data(), bytes.size());
            QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1);
            HCHECK(archive != nullptr);
            auto* callBack = new qil::E2DCallBack_AnmBase();
            callBack->loadAnm(c.path, archive, c.start, c.end);
            HCHECK_EQ(callBack->getAnimation() != nullptr, c.loadedEnd >= 0);
            // Without an animation there are no loaded frame values to compare, so the child ends
            // here.
            if (c.loadedEnd < 0) return;
            HCHECK_EQ(callBack->frameCtrl.start, std::int16_t(c.start));
            HCHECK_EQ(callBack->frameCtrl.end, c.loadedEnd);
            HCHECK_EQ(callBack->frameCtrl.frame, float(c.start));
        });
        if (c.stops) {
            EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << r.out << r.err;
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
            // A stopped child never finishes its body, so it must not reach the check for a normal
            // end below.
            continue;
        }
        EXPECT_CHILD_OK(r) << c.path << " " << c.end;
        if (c.said) {
            EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        }
    }
}
