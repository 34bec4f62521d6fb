// The game's 2D screen in the headset: the cinema screen and the fades by
// their pixels at the emulated headset's eye size, the wrist pieces and the
// message panel, and where the placement puts the HUD frame after frame.
#include <cmath>

#include "pc_port/gx/gx_gl.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/hud_canvas.h"
#include "pc_port/vr_render/hud_placement.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_pass.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::vrfake::runtime;

float g_wipe = 0.0f;
bool g_cave = false;
bool g_faceReady = false;
float take_wipe() { return g_wipe; }
bool in_cave() { return g_cave; }
bool face_ready() { return g_faceReady; }
bool g_hideHud = false;
bool hide_hud() { return g_hideHud; }

class HudTest : public VrRenderTest {
protected:
    GLuint canvas_ = 0;
    void SetUp() override {
        VrRenderTest::SetUp();
        g_wipe = 0.0f;
        g_cave = g_faceReady = g_hideHud = false;
        // The eyes are read back after each present: here the driver now and
        // then answers the frame before when the present has also blitted
        // them into the (hidden) desktop window, so these tests keep the
        // window out of it, as the runtime's no-window test switch does.
        runtime().noWindow = true;
        VrRenderNeighbours n{};
        n.takeWipeLevel = take_wipe;
        n.inCave = in_cave;
        n.watchFaceReady = face_ready;
        bw_render_set_neighbours(&n);
        VrEyeNeighbours e{};
        e.hideHud = hide_hud;
        bw_render_set_eye_neighbours(&e);
        small_eyes(1512, 1680);
        runtime().settings.supersample = 0.5f;
        load_table();
        ASSERT_TRUE(bw_render_build_compositor_programs());
        ASSERT_TRUE(bw_render_ensure_eye_targets());
        ASSERT_EQ(bw_render_targets().width, 756);
        ASSERT_EQ(bw_render_targets().height, 840);
    }
    void TearDown() override {
        if (canvas_) bw_render_gl().glDeleteTextures(1, &canvas_);
        VrRenderTest::TearDown();
    }
    // An opaque canvas of one colour.
    PresentRequest with_canvas(PresentRequest r, int w = 640, int h = 480,
                               std::array<uint8_t, 4> rgba = {255, 0, 0, 255}) {
        if (!canvas_) {
            std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
            for (size_t i = 0; i < px.size(); i += 4) std::copy(rgba.begin(), rgba.end(), px.begin() + long(i));
            VrGlEntryPoints& gl = bw_render_gl();
            gl.glGenTextures(1, &canvas_);
            gl.glBindTexture(GL_TEXTURE_2D, canvas_);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            gl.glBindTexture(GL_TEXTURE_2D, 0);
        }
        r.canvasTexture = canvas_;
        r.canvasWidth = w;
        r.canvasHeight = h;
        return r;
    }
    static std::string frame(const PresentRequest& r, double dt = 1.0 / 90.0) {
        zbtest::vrfake::advance(dt);
        testing::internal::CaptureStdout();
        bw_render_present(&r);
        return testing::internal::GetCapturedStdout();
    }
    static std::array<int, 3> eye_pixel(int eye, int x, int y) {
        uint8_t px[4] = {};
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, bw_render_targets().composeFramebuffer[eye]);
        gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return {px[0], px[1], px[2]};
    }
    static void clear_world(float r, float g, float b) {
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().worldFramebuffer);
        gl.glClearColor(r, g, b, 1.0f);
        gl.glClearDepth(0.999); // some 47 m away: the hands and the wrist are nearer
        gl.glDepthMask(GL_TRUE);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Where a room point shows in eye 0 (pixels, GL's rows from the bottom).
    static std::pair<int, int> project(float x, float y, float z) {
        float vp[16];
        bw_render_eye_view_projection(0, false, 0.0f, vp);
        const float cx = vp[0] * x + vp[1] * y + vp[2] * z + vp[3], cy = vp[4] * x + vp[5] * y + vp[6] * z + vp[7];
        const float cw = vp[12] * x + vp[13] * y + vp[14] * z + vp[15];
        return {int((cx / cw * 0.5f + 0.5f) * 756.0f), int((cy / cw * 0.5f + 0.5f) * 840.0f)};
    }
};

TEST_F(HudTest, WithoutAWorldTheCanvasIsAnOpaqueCinemaScreenThreeMetresWide) {
    frame(with_canvas(no_world()));
    const VrPresentView& v = bw_render_present_view();
    EXPECT_FLOAT_EQ(v.cinemaScreenWidth, 3.0f);
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye);
        const auto centre = eye_pixel(eye, 378, 420);
        EXPECT_NEAR(centre[0], 255, 1);
        EXPECT_NEAR(centre[1], 0, 1);
        EXPECT_NEAR(centre[2], 0, 1);
        for (auto [x, y] : {std::pair{2, 2}, std::pair{753, 2}, std::pair{2, 837}, std::pair{753, 837}}) {
            const auto c = eye_pixel(eye, x, y);
            EXPECT_NEAR(c[0], 5, 1) << "the dark room's clear colour at " << x << "," << y;
            EXPECT_NEAR(c[2], 9, 1);
        }
    }
    // The screen's edges: 1.5 m to the side and 1.125 m up at 2.4 m (the
    // head at the floor, the screen at 1 m height).
    const auto inside = project(1.45f, 1.0f, -2.4f), outside = project(1.55f, 1.0f, -2.4f);
    EXPECT_EQ(eye_pixel(0, inside.first, inside.second)[0], 255);
    EXPECT_LT(eye_pixel(0, outside.first, outside.second)[0], 10);
    const auto top = project(0.0f, 1.0f + 1.1f, -2.4f), above = project(0.0f, 1.0f + 1.15f, -2.4f);
    EXPECT_EQ(eye_pixel(0, top.first, top.second)[0], 255);
    EXPECT_LT(eye_pixel(0, above.first, above.second)[0], 10) << "2.25 m high";
}

TEST_F(HudTest, AFadeOfAHalfDarkensTheScreenByHalfAndNoCanvasStillFades) {
    g_wipe = 0.5f;
    frame(with_canvas(no_world()));
    const int r = eye_pixel(0, 378, 420)[0];
    EXPECT_TRUE(r == 127 || r == 128) << r;
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 480}, std::pair{640, 0}}) {
        PresentRequest q = with_canvas(no_world());
        q.canvasWidth = w;
        q.canvasHeight = h;
        frame(q);
        EXPECT_NEAR(eye_pixel(0, 378, 420)[2], 4, 1) << "the dark room's 9, halved, no canvas: " << w << "x" << h;
    }
    PresentRequest none = no_world();
    frame(none);
    EXPECT_NEAR(eye_pixel(0, 378, 420)[2], 4, 1);
}

// A world frame with the walking (left) hand held up before the head, its
// back to the eyes, long enough for the wrist and the message panel to fade in.
class WristTest : public HudTest {
protected:
    void hold_left_hand() {
        pcvr::HandState& h = runtime().frame.hands[0];
        h.connected = true;
        h.grip.tracked = true;
        // Turned 90 degrees about x: the back of the hand (y) towards the eyes.
        h.grip.pose = pcvr::Mat34{{{1, 0, 0, 0.0f}, {0, 0, -1, -0.3f}, {0, 1, 0, -0.4f}}};
    }
    void settle(const PresentRequest& r) {
        clear_world(1.0f, 1.0f, 1.0f);
        for (int i = 0; i < 4; ++i) frame(r, 0.1);
    }
};

TEST_F(WristTest, PlacementGoesToTheWristAndThePanelFadesIn) {
    hold_left_hand();
    settle(with_canvas(world()));
    const VrPresentView& v = bw_render_present_view();
    EXPECT_FLOAT_EQ(v.messagePanelAlpha, 1.0f);
    // The panel in front at 1.35 m, 0.18 m low, covers the eye's centre.
    const auto centre = eye_pixel(0, 378, 420);
    EXPECT_EQ(centre[0], 255);
    EXPECT_LT(centre[1], 3) << "the canvas over the white world";
}

TEST_F(WristTest, APlateAtSevenTenthsAndFourPiecesAtTheFade) {
    hold_left_hand();
    settle(with_canvas(world()));
    // The pieces on a placement of our own, 0.5 m before the eye and 0.3 m
    // up (clear of the message panel), fade 0.8.
    HudPlacement hud;
    hud.onWrist = true;
    hud.fade = 0.8f;
    hud.pose = pcvr::kIdentity34;
    hud.pose.m[1][3] = 0.3f;
    hud.pose.m[2][3] = -0.5f;
    const PresentRequest r = with_canvas(world());
    auto draw = [&] {
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, bw_render_targets().eyeLayerFramebuffer[0]);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, bw_render_targets().composeFramebuffer[0]);
        gl.glBlitFramebuffer(0, 0, 756, 840, 0, 0, 756, 840, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().composeFramebuffer[0]);
        gl.glViewport(0, 0, 756, 840); // the present left the window's
        bw_render_draw_hud_canvas(0, r, hud);
    };
    draw();
    // The plate alone (0.063 m, outside the 0.06 column): white under 0.56 of the plate colour.
    const auto plateAt = project(0.063f, 0.3f, -0.5f);
    const auto plate = eye_pixel(0, plateAt.first, plateAt.second);
    EXPECT_NEAR(plate[0], int(0.56f * 0.035f * 255 + 0.44f * 255), 2);
    EXPECT_NEAR(plate[2], int(0.56f * 0.055f * 255 + 0.44f * 255), 2);
    // Piece 4 at the bottom of the stack: the canvas's red at 0.8 over the plate.
    const float H = 480, W = 640;
    const float h1 = 0.12f * (0.122f * H) / (0.565f * W);
    const float z = 0.116f / ((0.145f * W) / (0.255f * H) + (0.29f * W) / (0.245f * H));
    const float h4 = 0.12f * (0.145f * H) / (0.55f * W), h = (0.008f + h1 + z + h4) / 2;
    const auto pieceAt = project(0.0f, 0.3f - h + h4 / 2, -0.5f);
    const auto piece = eye_pixel(0, pieceAt.first, pieceAt.second);
    EXPECT_NEAR(piece[0], int(0.8f * 255 + 0.2f * plate[0]), 2);
    EXPECT_NEAR(piece[1], int(0.2f * plate[1]), 2);
    const auto pieceOneAt = project(0.0f, 0.3f + h - h1 / 2, -0.5f);
    EXPECT_NEAR(eye_pixel(0, pieceOneAt.first, pieceOneAt.second)[0], piece[0], 2) << "piece 1 at the top";
    // Under vr_hideHud: no plate, no pieces; the panel stays.
    g_hideHud = true;
    draw();
    EXPECT_EQ(eye_pixel(0, plateAt.first, plateAt.second)[2], 255);
    EXPECT_EQ(eye_pixel(0, pieceAt.first, pieceAt.second)[1], 255);
    EXPECT_EQ(eye_pixel(0, 378, 420)[1], 0) << "the message panel";
    // With the watch module's own face: no pieces either.
    g_hideHud = false;
    g_faceReady = true;
    frame(r, 0.1);
    draw();
    EXPECT_EQ(eye_pixel(0, pieceAt.first, pieceAt.second)[1], 255);
    EXPECT_EQ(eye_pixel(0, 378, 420)[1], 0) << "the message panel";
}

TEST_F(WristTest, InACaveThePanelStartsLowerOnTheCanvas) {
    hold_left_hand();
    const PresentRequest r = with_canvas(world());
    settle(r);
    // The panel's top: 0.0646 m above the head's height at 1.35 m; in a cave
    // 0.0446 m below it.
    const auto between = project(0.0f, 0.0f, -1.35f);
    EXPECT_EQ(eye_pixel(0, between.first, between.second)[1], 0) << "on the panel";
    g_cave = true;
    frame(r, 0.1);
    EXPECT_EQ(eye_pixel(0, between.first, between.second)[1], 255) << "above the cave's shorter panel";
    const auto lower = project(0.0f, -0.06f, -1.35f);
    EXPECT_EQ(eye_pixel(0, lower.first, lower.second)[1], 0);
}

TEST(CaveAlertSwitch, ZeroKeepsTheWholePanel) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_TEST_CAVE_ALERT"] = "0";
    opt.env["TEST_CAVE_ALERT_CHILD"] = "1";
    const zbtest::ChildResult r = zbtest::run_self("CaveAlertChild.*", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

class CaveAlertChild : public WristTest {};
TEST_F(CaveAlertChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of the switch test";
    hold_left_hand();
    g_cave = true;
    settle(with_canvas(world()));
    const auto between = project(0.0f, 0.0f, -1.35f);
    EXPECT_EQ(eye_pixel(0, between.first, between.second)[1], 0) << "the whole panel in a cave";
}

TEST_F(WristTest, KeptWorldImageIsBlackAfterTheCanvas) {
    hold_left_hand();
    settle(with_canvas(world()));
    VrRenderNeighbours n{};
    n.keepWorldImage = [] { return true; };
    n.inCave = in_cave;
    bw_render_set_neighbours(&n);
    frame(with_canvas(world()), 0.1);
    EXPECT_EQ(eye_pixel(0, 378, 420), (std::array<int, 3>{0, 0, 0}));
}

// --- The placement itself.

class PlacementTest : public VrRenderTest {
protected:
    static float g_zone;
    static float dead_zone(float) { return g_zone; }
    void SetUp() override {
        VrRenderTest::SetUp();
        g_zone = 18.0f;
        VrEyeNeighbours e{};
        e.cardDeadZone = dead_zone;
        bw_render_set_eye_neighbours(&e);
        runtime().frame.head.pose = pcvr::kIdentity34;
        runtime().frame.head.pose.m[1][3] = 1.6f;
    }
    static void turn_head(float degrees) {
        const float a = degrees * 0.017453292f, s = std::sin(a), c = std::cos(a);
        pcvr::Mat34& h = runtime().frame.head.pose;
        h = pcvr::Mat34{{{c, 0, s, h.m[0][3]}, {0, 1, 0, h.m[1][3]}, {-s, 0, c, h.m[2][3]}}};
    }
    static std::pair<HudPlacement, std::string> place(float dt = 0.1f) {
        HudPlacement p;
        testing::internal::CaptureStdout();
        bw_render_place_hud(p, dt);
        return {p, testing::internal::GetCapturedStdout()};
    }
    static float yaw_of(const HudPlacement& p) { return std::atan2(p.pose.m[0][2], p.pose.m[2][2]) * 57.29578f; }
};
float PlacementTest::g_zone = 18.0f;

TEST_F(PlacementTest, MenusAndCutscenesPutTheCanvasAheadAndLow) {
    for (int mode : {1, 3}) {
        runtime().mode = mode;
        const auto [p, out] = place();
        EXPECT_FALSE(p.onWrist);
        EXPECT_FLOAT_EQ(p.width, 0.62f);
        EXPECT_FLOAT_EQ(p.fade, 1.0f);
        EXPECT_NEAR(p.pose.m[0][3], 0.0f, 1e-6f);
        EXPECT_NEAR(p.pose.m[1][3], 1.4f, 1e-6f);
        EXPECT_NEAR(p.pose.m[2][3], -1.0f, 1e-6f);
        EXPECT_EQ(out, "") << "no message outside play";
    }
}

TEST_F(PlacementTest, FollowsTheHeadOnlyBeyondTheDeadZone) {
    runtime().mode = 1;
    place();
    turn_head(10.0f);
    EXPECT_NEAR(yaw_of(place().first), 0.0f, 1e-3f) << "within 18 degrees it stays";
    turn_head(30.0f);
    EXPECT_NEAR(yaw_of(place(0.1f).first), 12.0f * 0.4f, 1e-2f) << "0.4 of the 12 degrees beyond";
    EXPECT_NEAR(yaw_of(place(0.1f).first), 4.8f + (30.0f - 18.0f - 4.8f) * 0.4f, 1e-2f);
    EXPECT_NEAR(yaw_of(place(1.0f).first), 12.0f, 1e-2f) << "min(4 dt, 1) closes it";
    g_zone = 60.0f; // a VR card
    turn_head(60.0f);
    EXPECT_NEAR(yaw_of(place(1.0f).first), 12.0f, 1e-2f);
}

// The left controller before the head, its back (y) towards the eyes.
void hold_hand(int hand, float x, float y, float z) {
    pcvr::HandState& h = runtime().frame.hands[hand];
    h.connected = true;
    h.grip.tracked = true;
    h.grip.pose = pcvr::Mat34{{{1, 0, 0, x}, {0, 0, -1, y}, {0, 1, 0, z}}};
}

TEST_F(PlacementTest, TheWatchFaceShowsWhenTheWristTurnsToTheEyes) {
    VrRenderNeighbours n{};
    n.watchFaceReady = [] { return true; };
    bw_render_set_neighbours(&n);
    load_table();
    PresentRequest w = world();
    zbtest::vrfake::advance(0.01);
    testing::internal::CaptureStdout();
    bw_render_present(&w); // the present learns the face is ready
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bw_render_present_view().watchFaceReady);
    bw_render_hud_placement_reset_for_tests();
    hold_hand(0, 0.0f, 1.3f, -0.4f);
    auto [p, out] = place(0.05f);
    EXPECT_TRUE(p.onWrist);
    EXPECT_NEAR(p.width, 0.080842108f, 1e-6f);
    EXPECT_NEAR(p.fade, 0.4f, 1e-5f) << "in at 8 a second";
    EXPECT_NEAR(place(0.1f).first.fade, 1.0f, 1e-5f);
    // Facing away (the back of the hand down): out at 5 a second.
    runtime().frame.hands[0].grip.pose = pcvr::Mat34{{{1, 0, 0, 0.0f}, {0, -1, 0, 1.3f}, {0, 0, -1, -0.4f}}};
    EXPECT_NEAR(place(0.1f).first.fade, 0.5f, 1e-5f);
    // Facing again, but more than 0.9 m away, or more than 0.5 m below the head.
    hold_hand(0, 0.0f, 1.3f, -1.2f);
    EXPECT_NEAR(place(0.1f).first.fade, 0.0f, 1e-5f);
    hold_hand(0, 0.0f, 0.9f, -0.2f);
    EXPECT_NEAR(place(0.1f).first.fade, 0.0f, 1e-5f);
}

TEST_F(PlacementTest, LeftHandedPlayersWearItOnTheRightWrist) {
    runtime().settings.leftHanded = true;
    hold_hand(1, 0.1f, 1.3f, -0.4f);
    const auto [p, out] = place(0.05f);
    EXPECT_TRUE(p.onWrist);
    EXPECT_FLOAT_EQ(p.width, 0.066f);
    EXPECT_NEAR(p.fade, 0.4f, 1e-5f);
    // The canvas's x axis runs towards the elbow (+z of the palm, here -y).
    EXPECT_NEAR(p.pose.m[1][0], -1.0f, 1e-5f);
    runtime().settings.leftHanded = false;
    hold_hand(0, 0.1f, 1.3f, -0.4f);
    EXPECT_NEAR(place(0.05f).first.pose.m[1][0], 1.0f, 1e-5f) << "on the left wrist towards the fingers";
}

TEST_F(PlacementTest, ALostWalkingHandFadesInPlaceWithOneMessage) {
    hold_hand(0, 0.0f, 1.3f, -0.4f);
    place(0.2f);
    const HudPlacement shown = place(0.2f).first;
    ASSERT_FLOAT_EQ(shown.fade, 1.0f);
    runtime().frame.hands[0].grip.tracked = false;
    auto [lost, out] = place(0.1f);
    EXPECT_EQ(
        out, "[VR] watch: the walking hand's tracking dropped - the watch fades where it was (not the HUD in front)\n");
    EXPECT_TRUE(lost.onWrist);
    EXPECT_NEAR(lost.fade, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(lost.pose.m[2][3], shown.pose.m[2][3]) << "where it was";
    EXPECT_EQ(place(0.1f).second, "") << "once";
    runtime().frame.hands[0].grip.tracked = true;
    EXPECT_EQ(place(0.1f).second, "[VR] watch: the walking hand is tracked again\n");
}

TEST_F(PlacementTest, OneHandedWithoutTheWalkingControllerPutsTheCanvasInFront) {
    runtime().settings.oneHanded = 2;
    auto [p, out] = place();
    EXPECT_FALSE(p.onWrist);
    EXPECT_EQ(out, "[VR] HUD: the whole canvas in front during play (the walking hand: no controller)\n");
    EXPECT_EQ(place().second, "");
}

} // namespace

namespace {

bool face_pixels(const uint8_t** pixels) {
    static std::vector<uint8_t> px = [] {
        std::vector<uint8_t> p(size_t(768) * 960 * 4);
        for (size_t i = 0; i < p.size(); i += 4) {
            p[i + 2] = 255;
            p[i + 3] = 255;
        }
        return p;
    }();
    *pixels = px.data();
    return true;
}

// The watch module's face on the wrist once the back of the wrist turns to
// the eyes; not under vr_hideHud.
TEST_F(WristTest, TheWatchFaceShowsOnTheWrist) {
    g_faceReady = true;
    VrRenderNeighbours n{};
    n.watchFaceReady = face_ready;
    n.takeWatchFacePixels = face_pixels;
    bw_render_set_neighbours(&n);
    pcvr::HandState& h = runtime().frame.hands[0];
    h.connected = true;
    h.grip.tracked = true;
    h.grip.pose = pcvr::Mat34{{{1, 0, 0, 0.0f}, {0, 0, -1, -0.15f}, {0, 1, 0, -0.4f}}};
    settle(with_canvas(world()));
    ASSERT_NE(bw_render_present_view().watchFaceTexture, 0u);
    HudPlacement placed;
    bw_render_place_hud(placed, 0.1f);
    ASSERT_TRUE(placed.onWrist);
    ASSERT_FLOAT_EQ(placed.fade, 1.0f);
    const auto at = project(placed.pose.m[0][3], placed.pose.m[1][3], placed.pose.m[2][3]);
    EXPECT_EQ(eye_pixel(0, at.first, at.second), (std::array<int, 3>{0, 0, 255})) << "the face";
    g_hideHud = true;
    frame(with_canvas(world()), 0.1);
    EXPECT_EQ(eye_pixel(0, at.first, at.second), (std::array<int, 3>{255, 255, 255})) << "no face, the world";
}

// What the present tells the watch each frame: the face's pose and fade while
// it is worn on the tracked wrist with the world drawn, nothing worn under
// vr_hideHud.
struct WatchSteps {
    int calls = 0;
    bool on = false;
    float shown = -1, dt = 0;
    pcvr::Mat34 pose{};
};
WatchSteps g_watchSteps;

TEST_F(WristTest, ThePresentTellsTheWatchWhereItsFaceSits) {
    g_faceReady = true;
    g_watchSteps = WatchSteps{};
    VrRenderNeighbours n{};
    n.watchFaceReady = face_ready;
    n.takeWatchFacePixels = face_pixels;
    n.watchUpdate = [](const pcvr::Mat34& pose, float shown, bool on, float dt) {
        ++g_watchSteps.calls;
        g_watchSteps.pose = pose;
        g_watchSteps.shown = shown;
        g_watchSteps.on = on;
        g_watchSteps.dt = dt;
    };
    bw_render_set_neighbours(&n);
    pcvr::HandState& h = runtime().frame.hands[0];
    h.connected = true;
    h.grip.tracked = true;
    h.grip.pose = pcvr::Mat34{{{1, 0, 0, 0.0f}, {0, 0, -1, -0.15f}, {0, 1, 0, -0.4f}}};
    settle(with_canvas(world()));
    ASSERT_GT(g_watchSteps.calls, 0);
    EXPECT_TRUE(g_watchSteps.on);
    EXPECT_FLOAT_EQ(g_watchSteps.shown, 1.0f);
    HudPlacement placed;
    bw_render_place_hud(placed, 0.1f);
    EXPECT_NEAR(g_watchSteps.pose.m[0][3], placed.pose.m[0][3], 1e-4);
    EXPECT_NEAR(g_watchSteps.pose.m[2][3], placed.pose.m[2][3], 1e-4);
    g_hideHud = true;
    frame(with_canvas(world()), 0.1);
    EXPECT_FALSE(g_watchSteps.on);
    EXPECT_FLOAT_EQ(g_watchSteps.shown, 0.0f);
    EXPECT_FLOAT_EQ(g_watchSteps.dt, 0.1f);
}

} // namespace

namespace {

// A name screen's black posted in this headset frame covers the view under
// the canvas; one posted in an earlier frame is not drawn.
TEST_F(HudTest, NameScreenBlackOfThisFrameOnly) {
    if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
    testing::internal::CaptureStdout();
    bw_render_begin_world_pass();
    bw_render_end_world_pass(); // the HUD canvas stage of the frame
    ASSERT_TRUE(bw_render_name_screen_black(0.8f));
    testing::internal::GetCapturedStdout();
    const PresentRequest r = world();
    const HudPlacement hud;
    auto draw = [&] {
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().composeFramebuffer[0]);
        gl.glViewport(0, 0, 756, 840);
        gl.glClearColor(1, 1, 1, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        bw_render_draw_hud_canvas(0, r, hud);
        return eye_pixel(0, 378, 420)[0];
    };
    EXPECT_NEAR(draw(), 51, 1) << "white under 0.8 of black";
    zbtest::vrfake::advance(1.0 / 90.0);
    EXPECT_EQ(draw(), 255) << "posted for an earlier frame";
    bw_render_clear_frame_flags();
}

} // namespace
