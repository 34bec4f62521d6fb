// World marks and glove colour marks: the quads turned to the eye by their
// numbers, the icon cache's twelve slots, the marks drawn into an eye, the
// glove mark's place on the glove or above the controller, the test panel;
// and every overlay draw setting its own state whatever ran before it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/hud_canvas.h"
#include "pc_port/vr_render/hud_placement.h"
#include "pc_port/vr_render/marks.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/visor.h"
#include "pc_port/vr_render/vr_present.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::vrfake::runtime;

struct P3 {
    float x, y, z;
};
// The vertex number counts entries in the list, not corners of the quad. Its two triangles run c0,
// c1, c2, c0, c2, c3, so c2 is entry 2 and c3 is entry 5. The position is the first three floats
// of an entry, and the list has to be filled before this reads it.
P3 corner(const OverlayVertexList& q, size_t vertex) {
    return {q[vertex * kOverlayFloats], q[vertex * kOverlayFloats + 1], q[vertex * kOverlayFloats + 2]};
}
float dist(P3 a, P3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A quad is 6 vertices of 7 floats, hence 42. Its side is the mark's size times 1.3714286, so 10
// gives 13.714286, and the ring's side is 1.18 times the icon's, 16.182857.
TEST(MarkQuads, TenUnitsGiveAThirteenPointSevenOneQuadAndASlightlyNearerRing) {
    const Mark m{0, 0, -100, 0xFF0000FFu, 10.0f, 1};
    const pcvr::Vec3 eye{0, 0, 0};
    OverlayVertexList icon, ring;
    bw_render_build_mark_quads(m, eye, 15.6f, &icon, &ring);
    ASSERT_EQ(icon.size(), 42u);
    ASSERT_EQ(ring.size(), 42u);
    // Vertices c0, c1, c2, c0, c2, c3.
    EXPECT_NEAR(dist(corner(icon, 0), corner(icon, 1)), 13.714286f, 1e-3f);
    EXPECT_NEAR(dist(corner(ring, 0), corner(ring, 1)), 16.182857f, 1e-3f);
    // The third argument is the number of world units in a metre, so the ring is moved 1 mm: 0.001
    // * 15.6 = 0.0156, from z -100 to -99.9844. The offset keeps the ring and the icon from lying
    // in one plane.
    EXPECT_NEAR(corner(ring, 0).z, -100.0f + 0.001f * 15.6f, 1e-4f) << "towards the eye";
    EXPECT_FLOAT_EQ(icon[3], 0.0f) << "c0's texture coordinate (0, 1)";
    EXPECT_FLOAT_EQ(icon[4], 1.0f);
    OverlayVertexList noRing;
    const Mark plain{0, 0, -100, 0xFF0000FFu, 10.0f, 0};
    // Either output list may be null when the caller wants just the other one. With the ring flag
    // at 0 the ring list stays empty rather than receiving a quad of no size.
    bw_render_build_mark_quads(plain, eye, 15.6f, nullptr, &noRing);
    EXPECT_TRUE(noRing.empty());
}

// Here the direction from the mark to the eye is (0, 1, 0), parallel to the world's vertical. A
// cross product of the two would have no length, so the quad needs another up axis; this case pins
// which one, and with it which way the icon is turned.
TEST(MarkQuads, AMarkStraightBelowTheEyeHasItsUpAxisAlongMinusZ) {
    const Mark m{0, -10, 0, 0, 2.0f, 0};
    const pcvr::Vec3 eye{0, 0, 0};
    OverlayVertexList q;
    bw_render_build_mark_quads(m, eye, 15.6f, &q, nullptr);
    const P3 c0 = corner(q, 0), c3 = corner(q, 5), c1 = corner(q, 1);
    EXPECT_NEAR(c3.z - c0.z, -2.0f * 1.3714286f, 1e-4f) << "c3 - c0 = 2F up, up = (0, 0, -1)";
    EXPECT_NEAR(c3.x - c0.x, 0.0f, 1e-6f);
    EXPECT_NEAR(c1.x - c0.x, 2.0f * 1.3714286f, 1e-4f) << "right = up x n = (1, 0, 0)";
}

TEST(MarkIcons, TheRingIsWhiteAtFortyFourPixelsAndEmptyInside) {
    std::vector<uint8_t> px(96 * 96 * 4);
    bw_render_paint_ring_icon(px.data());
    // Reads the alpha byte of a pixel, with rows of 96 pixels. The checks walk along row 48 from
    // the centre: x = 92 is on the radius of 44, while x = 88, 4 pixels further in, is already
    // clear of the stroke.
    auto at = [&](int x, int y) { return px[(size_t(y) * 96 + size_t(x)) * 4 + 3]; };
    EXPECT_EQ(at(48 + 44, 48), 242) << "fully covered on the radius";
    EXPECT_EQ(at(48, 48), 0);
    EXPECT_EQ(at(48 + 40, 48), 0);
    EXPECT_EQ(px[(48 * 96 + 92) * 4], px[(48 * 96 + 92) * 4 + 3]) << "premultiplied white";
}

// Drawing needs the loaded GL table first, then the overlay programs and the eye framebuffers, so
// the set-up keeps that order. The tests then call the draw functions directly, without a whole
// present.
class MarksTest : public VrRenderTest {
protected:
    void SetUp() override {
        VrRenderTest::SetUp();
        load_table();
        ASSERT_TRUE(bw_render_build_compositor_programs());
        ASSERT_TRUE(bw_render_ensure_eye_targets());
    }
    // Leaves eye 0's framebuffer bound for both drawing and reading, which the draws and pixel()
    // rely on. The depth mask has to be on before the clear: glClear leaves the depth buffer alone
    // while the mask is off, and an earlier draw may have left it so.
    static void world_eye() {
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().composeFramebuffer[0]);
        gl.glViewport(0, 0, bw_render_targets().width, bw_render_targets().height);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClearDepth(1.0);
        gl.glDepthMask(GL_TRUE);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Reads from whatever framebuffer is bound, so world_eye() has to come first. Rows count from
    // the bottom, as GL has them.
    static std::array<int, 4> pixel(int x, int y) {
        uint8_t px[4] = {};
        bw_render_gl().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2], px[3]};
    }
};

TEST_F(MarksTest, AtMostSixtyFourMarksAFrameAndTheListLastsOneFrame) {
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(bw_render_add_mark(0, 0, float(-i), 0xFFu, 1.0f, false));
    // The 65th mark is refused and reported by the return value; it does not push out an older
    // one. The present below empties the list, after which adding works again.
    EXPECT_FALSE(bw_render_add_mark(0, 0, -99, 0xFFu, 1.0f, false));
    EXPECT_EQ(bw_render_marks().size(), 64u);
    PresentRequest r = world();
    zbtest::vrfake::advance(0.1);
    testing::internal::CaptureStdout();
    bw_render_present(&r);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bw_render_marks().empty());
    EXPECT_TRUE(bw_render_add_mark(0, 0, -1, 0xFFu, 1.0f, false));
}

TEST_F(MarksTest, MarksAreDrawnInTheirColourAndTheThirteenthWordRepaintsSlotZero) {
    world_eye();
    float vp[16];
    // The flag true asks for a matrix in the game's world units, the units marks are placed in;
    // false would take metres.
    bw_render_eye_view_projection(0, true, 0.0f, vp);
    // 1 m ahead (15.6 units), 0.2 m across: the eye's centre is the icon's disc.
    for (uint32_t i = 0; i < 13; ++i)
        bw_render_add_mark(0, 0, -15.6f, 0xFF000000u | ((i + 1) << 8) | 0xFFu, 3.12f, false);
    // The thirteen words differ in the blue byte alone, 1 to 13, so each counts as a new icon. The
    // first twelve fill the slots in order, and 0xFF000DFF then finds no free one.
    bw_render_draw_marks(vp, 0);
    uint32_t slots[12];
    int32_t painted = 0;
    bw_render_mark_icon_slots(slots, &painted);
    EXPECT_EQ(painted, 13);
    EXPECT_EQ(slots[0], 0xFF000DFFu) << "the thirteenth word took slot 0";
    EXPECT_EQ(slots[1], 0xFF0002FFu);
    const auto centre = pixel(bw_render_targets().width / 2, bw_render_targets().height / 2);
    EXPECT_EQ(centre[0], 255) << "the last mark drawn, red";
    EXPECT_LT(centre[1], 20);
    // A later mark of slot 0's old word is painted again.
    bw_render_clear_frame_lists();
    // This word was in slot 0 until the thirteenth replaced it. The cache is still full, so the
    // mark and then its ring both go through slot 0: 0xFF000DFF, then 0xFF0001FF, then 0. That is
    // two more paintings, 13 + 2 = 15.
    bw_render_add_mark(0, 0, -15.6f, 0xFF0001FFu, 3.12f, true);
    bw_render_draw_marks(vp, 0);
    bw_render_mark_icon_slots(slots, &painted);
    EXPECT_EQ(painted, 15) << "its own word and the ring (word 0) again";
    EXPECT_EQ(slots[0], 0x00000000u) << "the ring's word 0 went last into slot 0";
}

// What colour_mark answers for both hands: 1 for a chosen colour, 0 for none. The present asks for
// it, so a change shows after the next present.
int32_t g_markState = 1;
int32_t colour_mark(int, uint32_t* colour) {
    *colour = 0x2E6BFFFFu;
    return g_markState;
}
bool mark_icon(uint32_t, const uint8_t** pixels) {
    // Static, because the caller gets a pointer into it that must stay valid after the return.
    static std::vector<uint8_t> px(96 * 96 * 4, 255);
    *pixels = px.data();
    return true;
}
// Negative stands for a glove whose back has not been measured; back_height then returns false and
// leaves the output untouched, which brings in the default height.
float g_backHeight = -1.0f;
bool back_height(int, float* metres) {
    if (g_backHeight < 0) return false;
    *metres = g_backHeight;
    return true;
}

// The hooks are set before the present because the present is what fetches the colour and the
// icon. Both hands have an unturned grip, so y points out of the back of the hand and -z along the
// fingers, and expected places are plain sums of the grip and an offset.
class GloveMarkTest : public MarksTest {
protected:
    void SetUp() override {
        MarksTest::SetUp();
        g_markState = 1;
        g_backHeight = -1.0f;
        VrRenderNeighbours n{};
        n.colourMark = colour_mark;
        n.takeMarkIcon = mark_icon;
        bw_render_set_neighbours(&n);
        VrEyeNeighbours e{};
        e.gloveBackHeight = back_height;
        bw_render_set_eye_neighbours(&e);
        for (int hand = 0; hand < 2; ++hand) {
            pcvr::HandState& h = runtime().frame.hands[hand];
            h.connected = true;
            h.grip.tracked = true;
            h.grip.pose = pcvr::kIdentity34;
            h.grip.pose.m[0][3] = hand ? 0.2f : -0.2f;
            h.grip.pose.m[1][3] = -0.3f;
            h.grip.pose.m[2][3] = -0.4f;
        }
        PresentRequest r = world();
        zbtest::vrfake::advance(0.1);
        testing::internal::CaptureStdout();
        bw_render_present(&r); // the present takes the marks and their icon
        testing::internal::GetCapturedStdout();
    }
    // Entries 0 and 2 are opposite corners, so their midpoint is the quad's centre however it is
    // turned. NAN marks an empty list, meaning no mark for this hand, and callers test it with
    // isnan.
    static P3 centre_of(int hand, int eye) {
        OverlayVertexList q;
        bw_render_build_glove_mark(hand, eye, &q);
        if (q.empty()) return {NAN, NAN, NAN};
        const P3 a = corner(q, 0), c = corner(q, 2);
        return {(a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2};
    }
};

TEST_F(GloveMarkTest, OnTheBackOfTheGloveAtTheMeasuredHeightOrFourPointNineCentimetres) {
    ASSERT_NE(bw_render_present_view().gloveMarkTexture, 0u);
    const float k = 15.6f;
    P3 c = centre_of(1, 0);
    EXPECT_NEAR(c.x, 0.2f * k, 1e-4f);
    EXPECT_NEAR(c.y, (-0.3f + 0.049f) * k, 1e-4f);
    EXPECT_NEAR(c.z, (-0.4f - 0.007f) * k, 1e-4f) << "7 mm towards the fingers";
    // The height is asked for at each build, so no present is needed in between. The mark sits 3
    // mm above the measured back: 0.041 + 0.003 = 0.044 m, giving y = (-0.3 + 0.044) * 15.6 =
    // -3.9936.
    g_backHeight = 0.041f;
    c = centre_of(1, 0);
    EXPECT_NEAR(c.y, (-0.3f + 0.044f) * k, 1e-4f);
    OverlayVertexList q;
    bw_render_build_glove_mark(0, 0, &q);
    EXPECT_NEAR(dist(corner(q, 0), corner(q, 1)), 2 * 0.016457144f * k, 1e-4f) << "flat on the hand";
}

TEST_F(GloveMarkTest, WithControllersShownItFloatsSixCentimetresAboveEach) {
    runtime().settings.handStyle = 1;
    const float k = 15.6f;
    for (int hand = 0; hand < 2; ++hand) {
        const P3 c = centre_of(hand, 1);
        EXPECT_NEAR(c.x, (hand ? 0.2f : -0.2f) * k, 1e-4f);
        EXPECT_NEAR(c.y, (-0.3f + 0.06f) * k, 1e-4f);
        EXPECT_NEAR(c.z, -0.4f * k, 1e-4f);
    }
    // Lost tracking acts on the very next build, unlike the colour below, which needs a present to
    // be read again.
    runtime().frame.hands[0].grip.tracked = false;
    EXPECT_TRUE(std::isnan(centre_of(0, 0).x)) << "a hand without a pose shows none";
    g_markState = 0;
    PresentRequest r = world();
    zbtest::vrfake::advance(0.1);
    testing::internal::CaptureStdout();
    bw_render_present(&r);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::isnan(centre_of(1, 0).x)) << "no colour chosen";
}

// The switch is read once a run: its case runs in a child of its own.
TEST(TestMarks, APanelOfFiveDotsThirtyFiveCentimetresAhead) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_TEST_MARKS"] = "1";
    const zbtest::ChildResult r = zbtest::run_self("TestMarksChild.*", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // A skipped test also ends with exit code 0, so the count of passed tests is what proves that
    // the child ran its case.
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

TEST(TestMarksChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of the test-marks test";
    // A plain TEST has no fixture to prepare the headset state and the frame lists, so both are
    // reset by hand.
    zbtest::vrfake::reset();
    bw_render_clear_frame_lists();
    bw_render_add_test_marks(false);
    EXPECT_TRUE(bw_render_marks().empty()) << "only in frames with a world";
    bw_render_add_test_marks(true);
    const std::vector<Mark> marks = bw_render_marks();
    ASSERT_EQ(marks.size(), 5u);
    const float k = 15.6f;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.colour);
        EXPECT_NEAR(m.z, (-0.35f + 0.004f) * k, 1e-3f) << "35 cm ahead, 4 mm towards the viewer";
        // The offsets are turned into world units: the middle lies at y = -0.04 * 15.6 = -0.624
        // and each dot 0.058 * 15.6 = 0.9048 from it. Adding 0.624 to y moves the middle to the
        // origin, so hypot gives the radius.
        EXPECT_NEAR(std::hypot(m.x, m.y + 0.04f * k), 0.058f * k, 1e-3f) << "round the middle, 4 cm low";
        // Comparing the two conditions checks both ways: the red dot has a ring, and no dot of
        // another colour has one.
        EXPECT_EQ(m.colour == 0xF23A1EFFu, m.ring != 0) << "the red one ringed";
        EXPECT_NEAR(m.size, (m.ring ? 0.044f : 0.032f) * k, 1e-4f);
    }
    EXPECT_LT(marks[1].x, 0.0f) << "the red one upper left (162 degrees)";
    EXPECT_GT(marks[1].y, -0.04f * k);
    // Each strip is two triangles, 6 vertices of 7 floats, so the disc takes 29 * 42 = 1218
    // floats.
    EXPECT_EQ(bw_render_frame_lists().lineVertices.size(), 29u * 6u * 7u) << "29 strips of the dark disc";
    bw_render_clear_frame_lists();
}

// Each overlay draw sets the state it needs: drawn after any other, it
// leaves the same picture as after a clean start.
TEST_F(GloveMarkTest, EveryOverlayDrawSetsItsOwnState) {
    runtime().settings.helmet = true;
    runtime().settings.helmetOpacity = 0.8f;
    bw_render_update_visor_for_frame(1.0f, true);
    bw_render_add_mark(0, 0, -15.6f, 0xF23A1EFFu, 3.0f, true);
    const int32_t marksInFrame = bw_render_frame_lists().marks;
    GLuint canvas = 0;
    // Every byte is 200, alpha included, and the placement's fade is 0.7, so the canvas is
    // translucent and its picture depends on the blend state.
    std::vector<uint8_t> px(64 * 48 * 4, 200);
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glGenTextures(1, &canvas);
    gl.glBindTexture(GL_TEXTURE_2D, canvas);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 48, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    PresentRequest request = world();
    request.canvasTexture = canvas;
    request.canvasWidth = 64;
    request.canvasHeight = 48;
    HudPlacement hud;
    hud.fade = 0.7f;
    hud.pose.m[2][3] = -1.0f;
    float vp[16];
    bw_render_eye_view_projection(0, true, 0.0f, vp);
    // The position in this list is the draw's number in both alone and order, so the three have to
    // stay in step.
    const std::vector<std::pair<const char*, std::function<void()>>> draws = {
        {"marks", [&] { bw_render_draw_marks(vp, 0); }},
        {"glove marks", [&] { bw_render_draw_glove_marks(vp, 0); }},
        {"controller", [&] { bw_render_draw_controller(1, vp, true); }},
        {"visor", [&] { bw_render_draw_visor(0); }},
        {"hud canvas", [&] { bw_render_draw_hud_canvas(0, request, hud); }},
    };
    // world_eye() resets the framebuffer, viewport, depth mask, colour and depth, but not the
    // program, blending or depth test. Those carry over from the previous draw, and they are what
    // the shuffled rounds put to the test.
    auto picture = [&](const std::function<void()>& draw) {
        world_eye();
        draw();
        std::vector<uint8_t> out(64 * 64 * 4);
        gl.glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    };
    std::vector<std::vector<uint8_t>> alone;
    for (const auto& d : draws) {
        gl.glUseProgram(0);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_DEPTH_TEST);
        alone.push_back(picture(d.second));
    }
    std::vector<size_t> order = {0, 1, 2, 3, 4};
    // A fixed seed repeats the same orders on each run with the same standard library, so a
    // failing pair can be found again.
    std::mt19937 shuffle(88);
    for (int round = 0; round < 4; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (size_t i = 0; i < order.size(); ++i) {
            // The predecessor wraps round: for i = 0 it is (0 + 5 - 1) % 5 = 4, the last of the
            // round. Each round thus compares five pairs, and a draw is never paired with itself.
            const size_t before = order[(i + order.size() - 1) % order.size()], now = order[i];
            // Put back before each pair, so the marks draw finds the same count whatever the pairs
            // before did to it.
            bw_render_frame_lists().marks = marksInFrame;
            picture(draws[before].second);
            SCOPED_TRACE(testing::Message() << draws[now].first << " after " << draws[before].first);
            EXPECT_TRUE(picture(draws[now].second) == alone[now]);
        }
    }
    EXPECT_NE(alone[0], alone[3]) << "the draws draw something";
    gl.glDeleteTextures(1, &canvas);
}

} // namespace

namespace {

// Both switches are read once a run: their cases run in a child of their own.
TEST(GloveMarkSwitches, NoDepthShowsThroughAndTheDebugLineComesThreeTimes) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_TEST_MARK_NODEPTH"] = "";
    opt.env["BRIMWATER_DEBUG_WATCH"] = "";
    const zbtest::ChildResult r = zbtest::run_self("GloveMarkSwitchChild.*", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

// A suite name of its own lets the parent's filter pick this case alone, with the glove fixture's
// hands and hooks already in place.
class GloveMarkSwitchChild : public GloveMarkTest {};
TEST_F(GloveMarkSwitchChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of the switch test";
    float vp[16];
    bw_render_eye_view_projection(0, true, 0.0f, vp);
    // A world nearer than everything: only a mark drawn without the depth test shows.
    VrGlEntryPoints& gl = bw_render_gl();
    world_eye();
    // Has to follow world_eye(), which clears the depth to 1 and leaves the framebuffer bound and
    // the depth mask on for this second clear.
    gl.glClearDepth(0.0);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    bw_render_draw_glove_marks(vp, 0);
    std::vector<uint8_t> px(size_t(bw_render_targets().width) * size_t(bw_render_targets().height) * 4);
    gl.glReadPixels(0, 0, bw_render_targets().width, bw_render_targets().height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    EXPECT_GT(std::count(px.begin(), px.end(), uint8_t(255)), 0) << "the glove mark through the world";
    // Above the controllers the depth test stays, and eye 0 logs where the mark floats.
    runtime().settings.handStyle = 1;
    testing::internal::CaptureStdout();
    // Four draws of eye 0 against three expected lines show that the log stops by itself; the draw
    // of eye 1 adds none.
    for (int i = 0; i < 4; ++i) bw_render_draw_glove_marks(vp, 0);
    bw_render_draw_glove_marks(vp, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t at = out.find("[VR] watch test: glove mark at"); at != std::string::npos;
         at = out.find("[VR] watch test: glove mark at", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << out;
    // The grip at (0.2, -0.3, -0.4) m times 15.6 is (3.12, -4.68, -6.24), printed with one
    // decimal.
    EXPECT_NE(out.find("grip 3.1 -4.7 -6.2"), std::string::npos) << "the right hand's grip in world units: " << out;
}

} // namespace
