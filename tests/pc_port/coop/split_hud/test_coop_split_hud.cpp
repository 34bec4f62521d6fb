// The split HUDs over the real translator: each player's half of a
// two-player HUD, and each counter pair, lands only in its own player's
// pass and inside the part of the picture the split gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/hooks/coop.h"
#include "pc_port/coop/coop_split_hud.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/present/present_2d.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/coop_target.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_fixture.h"

namespace coop_split_hud_test {

// The game's state the hooks read: VR on, a two-player mode, captains in
// split view, and the frame's aspect.
struct GameState {
    bool vr = true, twoPlayer = true, split = true;
    float frameAspect = 640.0f / 480.0f;
};
GameState g_game;

void installGame(const GameState& state) {
    g_game = state;
    bw_coop_set_split_hud_calls({[] { return g_game.vr; }, [] { return g_game.twoPlayer; }, [] { return g_game.split; },
                                 [] { return g_game.frameAspect; }});
}

// A HUD screen of one coloured box, in logical 640 x 480 units; it counts
// its draws.
class BoxScreen : public Z2DScreen::Mgr_tuning {
public:
    BoxScreen(Q2DBox box, Q2DColor colour) : box_(box), colour_(colour) {}
    void draw(Graphics&, Q2DGrafContext& context) override {
        ++draws;
        context.setColor(colour_);
        context.fillBox(box_);
    }
    int draws = 0;

private:
    Q2DBox box_;
    Q2DColor colour_;
};

constexpr Q2DColor kRed{255, 0, 0, 255};
constexpr Q2DColor kGreen{0, 255, 0, 255};
constexpr Q2DColor kBlue{0, 0, 255, 255};

TEST(CoopCounterFit, TheCountersKeepTheFramesAspectOnTheDisplay) {
    const struct {
        float display, frame, width, height;
    } cases[] = {
        {16.0f / 9.0f, 4.0f / 3.0f, 0.75f, 1.0f}, // a wide display: the counters narrow
        {4.0f / 3.0f, 16.0f / 9.0f, 1.0f, 0.75f}, // a wider frame: full width, less height
        {4.0f / 3.0f, 4.0f / 3.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        const CoopCounterFit fit = bw_coop_counter_fit(c.display, c.frame);
        EXPECT_FLOAT_EQ(fit.width, c.width) << c.display << " " << c.frame;
        EXPECT_FLOAT_EQ(fit.height, c.height) << c.display << " " << c.frame;
    }
}

// Outside the headset's two-player play the HUDs draw themselves; a pass
// that is not the pair's own is answered without drawing. (No monitor
// target exists here: this is the headset's pass.)
TEST(CoopSplitHooks, OutsideTheirPlayTheHudsDrawThemselves) {
    BoxScreen left({0, 0, 10, 10}, kRed), right({0, 0, 10, 10}, kGreen);
    Graphics* none = nullptr;
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    installGame({false, true, true, 4.0f / 3.0f});
    EXPECT_FALSE(bw_coop_draw_split_hud(&left, &right, nullptr, none));
    installGame({true, false, true, 4.0f / 3.0f});
    EXPECT_FALSE(bw_coop_draw_split_hud(&left, &right, nullptr, none));
    installGame({true, true, true, 4.0f / 3.0f});
    EXPECT_FALSE(bw_coop_draw_split_hud(&left, &right, nullptr, none)) << "no graphics object";
    EXPECT_EQ(left.draws + right.draws, 0);
    bw_coop_set_split_hud_calls({});
    EXPECT_FALSE(bw_coop_draw_split_hud(&left, &right, nullptr, none)) << "nothing installed";
    EXPECT_EQ(left.draws + right.draws, 0);
}

// Runs a GL case in a process of its own, so that the translator starts on
// this case's context whatever other cases asked of it.
bool inChild(const char* name) {
    if (zbtest::is_child()) return true;
    const zbtest::ChildResult r = zbtest::run_self(name);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    return false;
}

// The headset's target: a framebuffer of the test's own that the translator
// draws into while the monitor target is not bound.
struct HeadsetTarget {
    std::uint32_t framebuffer = 0, texture = 0;
    std::int32_t width = 0, height = 0;

    void make(std::int32_t w, std::int32_t h) {
        width = w;
        height = h;
        pc_gl.glGenTextures(1, &texture);
        pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        pc_gl.glGenFramebuffers(1, &framebuffer);
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        g_gx_backend.render_target_framebuffer = framebuffer;
        g_gx_backend.render_target_active = true;
        PcGxScreenState& screen = pc_gx_screen();
        screen.render_w = w;
        screen.render_h = h;
        screen.display_aspect = float(w) / float(h);
        pc_gx_bump_mapping_generation();
    }
};

void startTranslator() {
    ASSERT_TRUE(zbtest::gl_context()) << "needs a display with GL 3.3 (run under xvfb-run)";
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    ASSERT_TRUE(g_gx_backend.started);
    bw_render_reset_for_tests();
    pc_gx_reset_screen();
    pc_gx_reset_state();
    g_gx.bound_program = g_gx_backend.ubershader_program;
    g_gx_current_locations = pc_gx_ubershader_locations();
    pc_gx_set_checked_program(g_gx_backend.ubershader_program);
    pc_gl.glUseProgram(g_gx_backend.ubershader_program);
    // The frame's scene target is made: the translator maps into the target
    // bound, not the window.
    g_gx_backend.render_target_active = true;
    // The HUD comes after the frame's post-processing, which the first 2D
    // port of a frame ends: ended here, before the case's targets are bound.
    pc_gx_post_on_2d_begin();
}

// The graphics object's contexts over the whole 640 x 480 screen, as the
// game's 640-wide render modes give them.
void fullScreenPorts(Graphics& gfx) {
    const Q2DBox screen{0.0f, 0.0f, 640.0f, 480.0f};
    gfx.orthoGraph.setBounds(screen);
    gfx.orthoGraph.setScissorBox(screen);
    gfx.orthoGraph.setOrthoBox(screen, -1024.0f, 1024.0f);
    gfx.perspGraph.setBounds(screen);
    gfx.perspGraph.setScissorBox(screen);
    gfx.perspGraph.setPerspective(30.0f, 10.0f, 10000.0f);
}

void clearBound(std::int32_t w, std::int32_t h) {
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glViewport(0, 0, w, h);
    pc_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gx_invalidate_gl_state();
}

// The bound framebuffer's pixels, rows from the bottom.
struct Picture {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    static Picture read(std::int32_t w, std::int32_t h) {
        pc_gx_flush_batch();
        pc_gl.glFinish();
        Picture p{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4)};
        pc_gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        return p;
    }
    // A coarse map of the picture, top row first (r, g, b, . for black), for
    // a failure's message.
    std::string map() const {
        std::string out = "\n";
        for (int y = height - 5; y >= 0; y -= 10) {
            for (int x = 5; x < width; x += 10) {
                const std::uint32_t c = at(x, y);
                out += c == 0xFF0000 ? 'r' : c == 0x00FF00 ? 'g' : c == 0x0000FF ? 'b' : c == 0 ? '.' : '?';
            }
            out += '\n';
        }
        return out;
    }
    // The colour at (x, y from the bottom) as 0xRRGGBB.
    std::uint32_t at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return std::uint32_t(rgba[i]) << 16 | std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
    }
};

constexpr std::uint32_t kRedPx = 0xFF0000, kGreenPx = 0x00FF00, kBluePx = 0x0000FF, kBlackPx = 0;

// Player 1's panel (its box in the logical top half) goes into the headset
// moved down half the screen, player 2's panel only into the monitor target
// and over the whole of it; the shared screen (a strip along the logical
// top) is drawn in both passes over the whole screen.
TEST(CoopSplitHudGl, EachPlayersPanelIsDrawnInHisOwnPassAndPlace) {
    if (!inChild("CoopSplitHudGl.EachPlayersPanelIsDrawnInHisOwnPassAndPlace")) return;
    startTranslator();
    installGame({});
    Graphics gfx;
    fullScreenPorts(gfx);
    BoxScreen first({0, 0, 640, 240}, kRed), second({0, 0, 640, 480}, kGreen), shared({0, 0, 640, 24}, kBlue);

    HeadsetTarget headset;
    headset.make(320, 180);
    clearBound(320, 180);
    ASSERT_TRUE(bw_coop_draw_split_hud(&first, &second, &shared, &gfx));
    const Picture eye = Picture::read(320, 180);
    EXPECT_EQ(second.draws, 0) << "player 2's panel stays out of the headset";
    EXPECT_EQ(eye.at(160, 45), kRedPx) << "player 1's panel in the lower half" << eye.map();
    EXPECT_EQ(eye.at(160, 120), kBlackPx) << "nothing of it above the middle";
    EXPECT_EQ(eye.at(160, 178), kBluePx) << "the shared strip at the very top";
    EXPECT_FALSE(pc_gx_screen().subrect_on);

    ASSERT_TRUE(bw_render_coop_make_target(320, 180));
    ASSERT_TRUE(bw_render_coop_bind());
    clearBound(320, 180);
    ASSERT_TRUE(bw_coop_draw_split_hud(&first, &second, &shared, &gfx));
    const Picture monitor = Picture::read(320, 180);
    bw_render_coop_unbind();
    EXPECT_EQ(first.draws, 1) << "player 1's panel stays out of player 2's view";
    for (const int y : {2, 90, 160}) EXPECT_EQ(monitor.at(160, y), kGreenPx) << y << monitor.map();
    EXPECT_EQ(monitor.at(160, 178), kBluePx);
    EXPECT_FALSE(pc_gx_screen().subrect_on);
    bw_render_reset_for_tests();
    pc_gx_reset_screen();
}

// Counters at the two edges of their screens. On a 16:9 monitor target a
// 4:3 frame narrows each counter to three quarters of the width, the left
// at the left edge and the right at the right; the headset's pair is not
// drawn there. On a 4:3 headset a 16:9 frame keeps the full width and
// three quarters of the height, at the bottom.
TEST(CoopSplitCountersGl, EachPairFitsTheDisplayInItsOwnPass) {
    if (!inChild("CoopSplitCountersGl.EachPairFitsTheDisplayInItsOwnPass")) return;
    startTranslator();
    Graphics gfx;
    fullScreenPorts(gfx);
    BoxScreen leftEdge({0, 0, 64, 480}, kRed), rightEdge({576, 0, 640, 480}, kGreen);

    installGame({true, true, true, 4.0f / 3.0f});
    ASSERT_TRUE(bw_render_coop_make_target(320, 180));
    ASSERT_TRUE(bw_render_coop_bind());
    clearBound(320, 180);
    pc_gx_hud_split_begin(640, 480);
    EXPECT_TRUE(bw_coop_draw_split_counters(0, &leftEdge, &rightEdge, gfx, gfx.orthoGraph));
    EXPECT_EQ(leftEdge.draws + rightEdge.draws, 0) << "the headset's pair in player 2's pass";
    EXPECT_TRUE(bw_coop_draw_split_counters(1, &leftEdge, &rightEdge, gfx, gfx.orthoGraph));
    pc_gx_hud_split_end();
    const Picture monitor = Picture::read(320, 180);
    bw_render_coop_unbind();
    EXPECT_EQ(monitor.at(10, 90), kRedPx) << monitor.map();
    EXPECT_EQ(monitor.at(30, 90), kBlackPx) << "the left counter's box ends at 24 px" << monitor.map();
    EXPECT_EQ(monitor.at(290, 90), kBlackPx) << "the right counter's box starts at 296 px";
    EXPECT_EQ(monitor.at(310, 90), kGreenPx);

    installGame({true, true, true, 16.0f / 9.0f});
    HeadsetTarget headset;
    headset.make(320, 240);
    clearBound(320, 240);
    pc_gx_hud_split_begin(854, 480);
    EXPECT_TRUE(bw_coop_draw_split_counters(1, &leftEdge, &rightEdge, gfx, gfx.orthoGraph));
    EXPECT_EQ(leftEdge.draws, 1) << "player 2's pair in the headset's pass";
    EXPECT_TRUE(bw_coop_draw_split_counters(0, &leftEdge, &rightEdge, gfx, gfx.orthoGraph));
    pc_gx_hud_split_end();
    const Picture eye = Picture::read(320, 240);
    EXPECT_EQ(leftEdge.draws, 2);
    EXPECT_EQ(eye.at(50, 90), kRedPx) << "inside the fitted height" << eye.map();
    EXPECT_EQ(eye.at(50, 220), kBlackPx) << "above three quarters of the height";
    installGame({true, true, false, 16.0f / 9.0f});
    EXPECT_FALSE(bw_coop_draw_split_counters(0, &leftEdge, &rightEdge, gfx, gfx.orthoGraph)) << "no split view";
    installGame({false, true, true, 16.0f / 9.0f});
    EXPECT_FALSE(bw_coop_draw_split_counters(0, &leftEdge, &rightEdge, gfx, gfx.orthoGraph)) << "outside VR";
    EXPECT_EQ(leftEdge.draws, 2);
    bw_render_reset_for_tests();
    pc_gx_reset_screen();
}

} // namespace coop_split_hud_test
