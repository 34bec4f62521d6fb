// A section outside the game on the loop's own services, drawn through the
// real graphics translator in a GL context on a hidden window (under
// xvfb-run): in the headset its frame is kept after the draw, and a frame
// the VR pacing repeats shows that copy again instead of drawing the section
// without an update. The VR runtime and its pacing are the hook fakes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "FrameLoopServices.h"
#include "FrameTiming.h"
#include "Section.h"
#include "System.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/host/pc_video.h"
#include "pc_port/present/screen_map.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/vr.h"
#include "tests/support/fakes/include/hooks/vr_controls.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/gx_translator.h"

namespace {

namespace fake = zbtest::fake::sysVTU;

using Pixel = std::array<std::uint8_t, 4>;
constexpr Pixel kDrawn = {0, 255, 0, 255};
constexpr Pixel kCleared = {0, 0, 0, 0};
// The updates after which the section ends, when no frame repeats.
constexpr int kUpdates = 3;

void fillTarget(const Pixel& c) {
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f, float(c[3]) / 255.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
}

Pixel targetPixel() {
    Pixel p{9, 9, 9, 9};
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_gl.glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

struct Shown {
    int draws = 0;
    int updates = 0;
    int repeats = 0; // frames the wipe was only drawn on
    Pixel repeated = {9, 9, 9, 9};
};
Shown gShown;
Section* gSection = nullptr;

// Draws one colour over the whole target; each update clears it as the
// next frame's start would and asks the VR pacing to repeat the next frame.
class PlainSection : public Section {
public:
    PlainSection() : Section(nullptr, nullptr, true) { fadeTime = 0.0f; }
    void doDraw(Graphics&) override {
        ++gShown.draws;
        fillTarget(kDrawn);
    }
    bool doUpdate() override {
        fillTarget(kCleared);
        fake::headset().repeats = true;
        if (++gShown.updates >= kUpdates) running = 0;
        return true;
    }
};

// The wipe is drawn without moving on only on a frame with no update: it
// reads what that frame shows and ends the section.
struct ReadingWipe : WipeBase {
    void update() override {}
    void draw() override {
        ++gShown.repeats;
        gShown.repeated = targetPixel();
        fake::headset().repeats = false;
        gSection->running = 0;
    }
};

Shown runSection() {
    frame_timing::resetForTest();
    frame_timing::setFpsMode(2);
    pc_video_set_refresh_rate(60);
    sectionSetFrameLoopServices(nullptr);
    gShown = Shown{};
    haveFrameCopy = 0;
    auto* s = new PlainSection();
    ReadingWipe wipe;
    s->wipe = &wipe;
    gSection = s;
    s->run();
    s->wipe = nullptr;
    s->exit();
    delete s;
    return gShown;
}

// In the headset the first frame is drawn and kept; the next one, which the
// pacing repeats, shows the kept frame over the cleared target with no
// draw. On a flat screen no copy is taken: every frame draws and updates.
TEST(FrameCopyPixels, APlainSectionInTheHeadsetShowsItsKeptFrameOnARepeat) {
    struct Case {
        const char* name;
        bool vr;
        int draws;
        int repeats;
    };
    const Case cases[] = {{"headset", true, 1, 1}, {"flat", false, kUpdates, 0}};
    for (const Case& c : cases) {
        auto r = heaptest::inChild([&c] {
            systest::useFakeFrameClocks();
            systest::startSystem(false);
            // (the context is the child's own: one made before the fork would
            // share its display connection)
            HCHECK(zbtest::gx_translator_ready());
            zbtest::fake::reset_all();
            pc_gx_get_render_size(&pc_gx_screen().render_w, &pc_gx_screen().render_h);
            fake::vr().active = c.vr;
            fake::headset().repeats = true;
            const Shown shown = runSection();
            HCHECK_EQ(shown.draws, c.draws);
            HCHECK_EQ(shown.repeats, c.repeats);
            HCHECK_EQ(haveFrameCopy, c.vr ? 1 : 0);
            HCHECK_EQ(zbtest::fake::present::vr_render().restored_frame, c.vr);
            if (c.vr) HCHECK(shown.repeated == kDrawn);
        });
        EXPECT_CHILD_OK(r) << c.name;
    }
}

} // namespace
