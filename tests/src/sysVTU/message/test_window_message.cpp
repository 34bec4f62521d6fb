// The window variant of the message control: the drum at the box's edges,
// the half-second page scroll (a quarter with B), the draw-info pool, the
// voices muted in a skipped cutscene; and the captions' controls: shown to
// their end frame, fading over six frames, off before their start, started
// on a free control of three.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Caption.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Stream.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/stand_in_system.h"

using zbtest::BmgWriter;

namespace {

constexpr float kWindowFrame = 1.0f / 60.0f;
constexpr uint32_t kWindowB = 0x200;

pc_pad_status g_windowPad;

// A window control over the test's tables.
struct WindowControl : Z2QME::Window::TControl {
    explicit WindowControl(msgtest::Tables* t) : tables(t) { init(); }
    Z2QME::TReference* getReference() override { return &tables->reference; }
    QMessage::TResourceContainer* getContainer() override { return &tables->container; }
    msgtest::Tables* tables;
};

struct CaptionControl : Z2QME::Caption::TControl {
    explicit CaptionControl(msgtest::Tables* t) : tables(t) { init(); }
    Z2QME::TReference* getReference() override { return &tables->reference; }
    QMessage::TResourceContainer* getContainer() override { return &tables->container; }
    msgtest::Tables* tables;
};

// A caption manager whose controls read the test's tables.
struct CaptionMgrOverTables : Caption::Mgr {
    explicit CaptionMgrOverTables(msgtest::Tables* t) : tables(t) {}
    Z2QME::Caption::TControl* newControl() override { return new CaptionControl(tables); }
    msgtest::Tables* tables;
};

class WindowMessage : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        g_windowPad = pc_pad_status{};
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = g_windowPad; };
        sys = zbtest::standInSystem(kWindowFrame);
    }
    void TearDown() override {
        sys = nullptr;
        zbtest::fake::reset_all();
    }
    msgtest::Tables tables{{BmgWriter().message("Hello").message("World").build()}};
    QUTGamePad pad{0};
};

// Inside the box a character is flat and whole; above and below it rolls
// over the drum and fades over 30 units; beyond that it is not drawn.
TEST(WindowDrum, CharactersFadeOverThirtyUnitsAtTheEdges) {
    struct Case {
        float y;
        bool drawn;
        int alpha;
    } cases[] = {
        {0.0f, true, 255},  {99.9f, true, 255},  {-15.0f, true, 127}, {-30.0f, true, 0},
        {-30.5f, false, 0}, {115.0f, true, 127}, {130.0f, false, 0},  {-3.0f, true, 229},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const Z2QME::Window::DrumPlace place = Z2QME::Window::drumPlace(c.y, 100.0f, 30.0f);
        EXPECT_EQ(place.drawn, c.drawn);
        EXPECT_EQ(place.alpha, c.alpha);
    }
    // At the edge itself the character stands upright; at the drum's far end
    // it has turned a quarter and sunk the whole radius.
    EXPECT_NEAR(Z2QME::Window::drumPlace(-0.001f, 100.0f, 30.0f).angle, 0.0f, 1e-3f);
    EXPECT_NEAR(Z2QME::Window::drumPlace(-0.001f, 100.0f, 30.0f).depth, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(Z2QME::Window::drumPlace(-30.0f, 100.0f, 30.0f).angle), 3.1415927f / 2.0f, 1e-4f);
    EXPECT_NEAR(Z2QME::Window::drumPlace(-30.0f, 100.0f, 30.0f).depth, 30.0f, 1e-4f);
}

// A page scrolls exactly one box height in half a second, the text held
// meanwhile; with B held in a quarter.
TEST_F(WindowMessage, APageScrollsOneBoxHeightInHalfASecond) {
    struct Case {
        uint32_t buttons;
        int frames;
    } cases[] = {{0, 31}, {kWindowB, 16}}; // half a second of 1/60 s frames, a quarter, and the last step
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        WindowControl control(&tables);
        control.setMessageCode(0, 0);
        control.rendering()->setTextBox(400.0f, 120.0f);
        control.rendering()->offsetY = 0.0f;
        control.sequence()->flags |= Z2QME::TSequenceProcessor::kPageAdvanced;
        g_windowPad.buttons = uint16_t(c.buttons);
        int frames = 0;
        float half = 0.0f;
        while ((control.sequence()->flags & Z2QME::TSequenceProcessor::kPageAdvanced) && frames < 100) {
            QUTGamePad::read();
            control.updateWithPads(&pad, nullptr);
            ++frames;
            if (frames == c.frames / 2) half = control.rendering()->offsetY;
            if (control.sequence()->flags & Z2QME::TSequenceProcessor::kPageAdvanced) {
                EXPECT_TRUE(control.sequence()->flags & Z2QME::TSequenceProcessor::kHold);
            }
        }
        // The sum of the frame times reaches the half second on either side
        // of the exact frame.
        EXPECT_NEAR(frames, c.frames, 1);
        EXPECT_FLOAT_EQ(control.rendering()->offsetY, -120.0f);
        EXPECT_FALSE(control.sequence()->flags & Z2QME::TSequenceProcessor::kHold);
        // Eased: about half way at half time.
        EXPECT_NEAR(half, -60.0f, 12.0f);
    }
}

TEST_F(WindowMessage, DrawInfosAreTakenOncePerCharacterAndReturnedByAReset) {
    WindowControl control(&tables);
    control.initDrawInfo(2);
    auto* rendering = control.windowRendering();
    pc_mtx34 m;
    EXPECT_EQ(rendering->getCharacterAlpha(0.0f, 10.0f, &m, nullptr), 255);
    EXPECT_EQ(rendering->activeCount(), 1);
    // The same character drawn again keeps its draw info.
    rendering->getCharacterAlpha(0.0f, 10.0f, &m, nullptr);
    EXPECT_EQ(rendering->activeCount(), 1);
    // Outside the drum: no draw info.
    EXPECT_EQ(rendering->getCharacterAlpha(0.0f, -100.0f, &m, nullptr), 0);
    EXPECT_EQ(rendering->activeCount(), 1);
    control.reset();
    EXPECT_EQ(rendering->activeCount(), 0);
    EXPECT_EQ(rendering->freeCount(), 2);
    auto r = zbtest::run_forked([&] {
        control.initDrawInfo(4);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("Z2Assert"), std::string::npos) << r.err;
}

// A skipped cutscene's window makes no voices; the skip sound still plays.
TEST_F(WindowMessage, VoicesAreSilentWhileTheCutsceneIsSkipped) {
    WindowControl control(&tables);
    auto* sequence = control.sequence();
    zbtest::fake::game::game().cutsceneSkipped = true;
    sequence->onFirstCharacter();
    sequence->onNextCharacter();
    sequence->onPageEndWait();
    for (const char* voice : {"message_voice 6214", "message_voice 6224", "message_voice 6239"})
        EXPECT_FALSE(zbtest::fake::sysVTU::sound().log.has(voice)) << voice;
    zbtest::fake::game::game().cutsceneSkipped = false;
    sequence->voiceVariant = 2;
    sequence->onFirstCharacter();
    sequence->onNextCharacter();
    EXPECT_TRUE(zbtest::fake::sysVTU::sound().log.has("message_voice 6214"));
    EXPECT_TRUE(zbtest::fake::sysVTU::sound().log.has("message_voice 6224 loud"));
    sequence->onSkip();
    EXPECT_TRUE(zbtest::fake::sysVTU::sound().log.has("message_voice_stop"));
    EXPECT_TRUE(zbtest::fake::sysVTU::sound().log.has("se 0x186e"));
}

// A caption ending at 120 shows through 120, fades over 121 to 126 and is
// off from 127; a seek back before its start turns it off.
TEST_F(WindowMessage, ACaptionFadesOverSixFramesAfterItsEnd) {
    CaptionControl control(&tables);
    control.setCaption("0000_00", 100, 120);
    EXPECT_FALSE(control.update(99));
    EXPECT_TRUE(control.isOff());
    for (int frame = 100; frame <= 130; ++frame) {
        SCOPED_TRACE(frame);
        control.update(frame);
        const float alpha = control.captionRendering()->captionAlpha;
        if (frame <= 120) {
            EXPECT_EQ(control.state, Z2QME::Caption::TControl::kShowing);
            EXPECT_EQ(alpha, 1.0f);
        } else if (frame <= 126) {
            EXPECT_EQ(control.state, Z2QME::Caption::TControl::kFading);
            EXPECT_NEAR(alpha, 1.0f - float(frame - 120) / 6.0f, 1e-6f);
        } else {
            EXPECT_TRUE(control.isOff());
        }
    }
    control.update(110);
    EXPECT_EQ(control.state, Z2QME::Caption::TControl::kShowing);
    control.update(50);
    EXPECT_TRUE(control.isOff());
}

// Reads a caption file into the manager; the entries are freed by the
// test, as the movie's heap would free them.
struct LoadedCaptions {
    explicit LoadedCaptions(Caption::Mgr& mgr_, const std::string& text_) : mgr(mgr_), text(text_) {
        RamStream stream(text.data(), int(text.size()));
        stream.mode = STREAM_MODE_TEXT;
        ok = mgr.load(stream);
    }
    ~LoadedCaptions() {
        delete[] static_cast<Caption::Node*>(mgr.child);
        mgr.child = nullptr;
    }
    Caption::Mgr& mgr;
    std::string text;
    bool ok = false;
};

TEST_F(WindowMessage, OverlappingCaptionsTakeTheirOwnControls) {
    CaptionMgrOverTables mgr(&tables);
    LoadedCaptions loaded(mgr, "2\n0000_00 10 40\n0000_01 20 50\n");
    ASSERT_TRUE(loaded.ok);
    mgr.update(10);
    mgr.update(41);
    ASSERT_NE(mgr.control(0), nullptr);
    EXPECT_FALSE(mgr.control(0)->isOff());
    EXPECT_FALSE(mgr.control(1)->isOff());
    EXPECT_TRUE(mgr.control(2)->isOff());
    mgr.update(100);
    for (int i = 0; i < Caption::Mgr::kControls; ++i) EXPECT_TRUE(mgr.control(i)->isOff()) << i;
}

TEST_F(WindowMessage, ACountOfZeroShowsNothing) {
    CaptionMgrOverTables mgr(&tables);
    LoadedCaptions loaded(mgr, "0\n");
    ASSERT_TRUE(loaded.ok);
    mgr.update(0);
    mgr.update(500);
    EXPECT_EQ(mgr.getCurrent(), nullptr);
    EXPECT_EQ(mgr.control(0), nullptr); // none was ever needed
}

TEST_F(WindowMessage, AFourthOverlappingCaptionStopsTheProgram) {
    CaptionMgrOverTables mgr(&tables);
    LoadedCaptions loaded(mgr, "4\n0000_00 0 10\n0000_00 0 11\n0000_00 0 12\n0000_00 0 13\n");
    ASSERT_TRUE(loaded.ok);
    auto r = zbtest::run_forked([&] {
        for (int frame = 0; frame <= 13; ++frame) mgr.update(frame);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("Z2Assert"), std::string::npos) << r.err;
}

} // namespace
