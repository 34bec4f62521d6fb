// The headset frame's end on the scripted runtime: submits, the second
// present, the fade, the texture pack's reveal, the frame lists on every
// exit, and the eye pass's order and pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/frame_raster.h"
#include "pc_port/vr_render/mirror_pacing.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_render/world_hooks.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::vrfake::runtime;

// Adds two static helpers to the shared fixture. A test that calls frame() gets a new headset
// frame each time, because the runtime is advanced before the present; a test that needs two
// presents in one headset frame must call bw_render_present itself.
class PresentTest : public VrRenderTest {
protected:
    // One headset frame: the runtime advances, then the present runs.
    static std::string frame(const PresentRequest& r, double dt = 1.0 / 90.0) {
        // The clock moves before the present, so dt is the time this present sees as passed since
        // the last one. The fade, the waits and the report sums in the tests below all follow from
        // it.
        zbtest::vrfake::advance(dt);
        // The present's log lines go to stdout, so they are caught and returned. A test that
        // ignores the result still keeps them out of the test output.
        testing::internal::CaptureStdout();
        bw_render_present(&r);
        return testing::internal::GetCapturedStdout();
    }
    // Reads one pixel back from the eye's compose framebuffer, the finished picture. It then binds
    // read framebuffer 0 again, so the next frame does not start with an eye target bound for
    // reading.
    static std::array<uint8_t, 4> eye_pixel(int eye, int x, int y) {
        std::array<uint8_t, 4> px{};
        bw_render_gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, bw_render_targets().composeFramebuffer[eye]);
        bw_render_gl().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        bw_render_gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return px;
    }
};

TEST_F(PresentTest, SubmitsEyeZeroThenEyeOneOncePerPresent) {
    frame(no_world());
    frame(world());
    const EyeTargets& t = bw_render_targets();
    ASSERT_NE(t.eyeTexture[0], 0u);
    // The textures are read after both presents but expected for both, so a present that remade
    // the eye textures would fail here as surely as one that submitted in the wrong order.
    const std::vector<std::pair<int32_t, uint32_t>> want = {
        {0, t.eyeTexture[0]}, {1, t.eyeTexture[1]}, {0, t.eyeTexture[0]}, {1, t.eyeTexture[1]}};
    EXPECT_EQ(runtime().submits, want);
}

TEST_F(PresentTest, SecondPresentInAHeadsetFrameLogsAtMostTwentyTimes) {
    frame(no_world());
    int lines = 0;
    const PresentRequest r = world();
    // The runtime is not advanced in this loop, so with the frame above even the first pass is
    // already a second present in its headset frame. Of the 25, the last 5 must be silent.
    for (int i = 0; i < 25; ++i) {
        testing::internal::CaptureStdout();
        bw_render_present(&r);
        const std::string out = testing::internal::GetCapturedStdout();
        if (out.find("[VR] present: a second one in headset frame 2 (mode 2, stereo 1, an Immersive cutscene 0)") !=
            std::string::npos)
            ++lines;
    }
    EXPECT_EQ(lines, 20);
    EXPECT_EQ(frame(world()).find("a second one"), std::string::npos) << "a new headset frame";
}

// A change starts the fade at 1 and takes the first step in the same frame: 1 - 4 x 0.1 = 0.6,
// then 0.2, then held at 0 rather than -0.2. Going back to the room starts it anew: 1 - 4 x 0.05 =
// 0.8.
TEST_F(PresentTest, WorldChangeFadesFromBlackAtFourPerSecond) {
    frame(no_world(), 0.1);
    frame(no_world(), 0.1);
    // Starting in the dark room is not a change. Had a fade begun with the first frame, two steps
    // of 0.4 would have left 0.2 here.
    EXPECT_FLOAT_EQ(bw_render_present_view().presentFade, 0.0f);
    frame(world(), 0.1);
    EXPECT_NEAR(bw_render_present_view().presentFade, 0.6f, 1e-5f) << "1, then down by 4 x 0.1";
    frame(world(), 0.1);
    EXPECT_NEAR(bw_render_present_view().presentFade, 0.2f, 1e-5f);
    frame(world(), 0.1);
    EXPECT_FLOAT_EQ(bw_render_present_view().presentFade, 0.0f);
    frame(no_world(), 0.05);
    EXPECT_NEAR(bw_render_present_view().presentFade, 0.8f, 1e-5f);
}

// What a test script's "sync world" waits on: the dark room and the fade
// into the world do not count.
TEST_F(PresentTest, WorldFramesShownCountOnlyTheWorldInFull) {
    // The four world frames have fades of 0.6, 0.2, 0 and 0, so only the last two count. The room
    // frame after them neither adds to the count nor clears it.
    frame(no_world(), 0.1);
    frame(no_world(), 0.1);
    frame(world(), 0.1);
    frame(world(), 0.1);
    EXPECT_EQ(bw_render_world_frames_shown(), 0u) << "still fading in";
    frame(world(), 0.1);
    frame(world(), 0.1);
    EXPECT_EQ(bw_render_world_frames_shown(), 2u);
    frame(no_world(), 0.1);
    EXPECT_EQ(bw_render_world_frames_shown(), 2u);
}

// The hook lambdas in these tests capture nothing, so they reach a test's state through namespace
// variables. The values outlive a test, which is why each test sets them before its first frame.
int32_t g_pending = 0;
int g_swapIns = 0;

// The count of waiting textures never falls, so only the time limit can end the wait. At 0.011 s a
// frame, 3.0 s is about 273 frames, hence the bound of 270, while 400 frames (4.4 s) stop the loop
// if the line never comes.
TEST_F(PresentTest, AfterALoadTheWorldWaitsBehindBlackForHdTextures) {
    g_pending = 7;
    g_swapIns = 0;
    VrRenderNeighbours n{};
    n.pendingUploads = [] { return g_pending; };
    // Only calls with a budget of 6 ms are counted. The count must later equal the number of black
    // frames, so another budget, a black frame without a call or a call outside the wait would
    // each show up.
    n.texpackSwapIn = [](double ms) { g_swapIns += ms == 6.0; };
    bw_render_set_neighbours(&n);
    frame(no_world(), 0.011);
    frame(no_world(), 0.5); // the load: a gap of more than 0.25 s
    std::string out;
    int blackFrames = 0;
    for (int i = 0; i < 400 && out.find("the world shown after") == std::string::npos; ++i) {
        out = frame(world(), 0.011);
        if (bw_render_present_view().presentFade == 1.0f) ++blackFrames;
    }
    EXPECT_NE(out.find("[VR] the world shown after 3.0"), std::string::npos) << out;
    EXPECT_NE(out.find("(7 HD textures still waiting; at most 3.0 s, after a load)"), std::string::npos) << out;
    EXPECT_GE(blackFrames, 270);
    EXPECT_EQ(g_swapIns, blackFrames);
    frame(world(), 0.011);
    EXPECT_LT(bw_render_present_view().presentFade, 1.0f) << "fading in once shown";
}

TEST_F(PresentTest, MidDayReturnWaitsAtMostAThirdOfASecond) {
    g_pending = 2;
    VrRenderNeighbours n{};
    n.pendingUploads = [] { return g_pending; };
    bw_render_set_neighbours(&n);
    frame(world(), 0.011); // the first world comes after the start (a load)
    // 400 frames are 4.4 s, longer than the 3 s limit after a load. The first wait has to be over
    // before the room frame, or the next wait would not be the mid-day one.
    for (int i = 0; i < 400; ++i) frame(world(), 0.011);
    frame(no_world(), 0.011);
    std::string out;
    for (int i = 0; i < 60 && out.find("the world shown after") == std::string::npos; ++i) out = frame(world(), 0.011);
    EXPECT_NE(out.find("at most 0.3 s, mid-day)"), std::string::npos) << out;
}

// A GL entry point that cannot be had makes the present leave before it draws. The lists must be
// emptied on that path too, otherwise each undrawn frame would add its lines and marks to those of
// the next.
TEST_F(PresentTest, FrameListsEmptiedWhenThePresentReturnsEarly) {
    vrgltest::counter().refused = {"glBlendEquation"};
    for (int i = 0; i < 3; ++i) {
        // Filled again on each pass, since the present before has emptied them; otherwise only the
        // first early return would be tested.
        bw_render_frame_lists().lineVertices.assign(7 * 3, 0.5f);
        bw_render_frame_lists().marks = 2;
        frame(world());
        EXPECT_TRUE(bw_render_frame_lists().lineVertices.empty());
        EXPECT_EQ(bw_render_frame_lists().marks, 0);
    }
    EXPECT_TRUE(runtime().submits.empty()) << "nothing was drawn to submit";
}

// Points spread over the picture are sampled in each eye, so a room that covers only part of the
// target is noticed. The tolerance of 1 allows for rounding to 8 bits.
TEST_F(PresentTest, NoWorldIsTheDarkRoomEverywhere) {
    frame(no_world());
    for (int eye = 0; eye < 2; ++eye)
        for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{31, 20}, std::pair{5, 40}}) {
            const auto px = eye_pixel(eye, x, y);
            EXPECT_NEAR(px[0], 5, 1);
            EXPECT_NEAR(px[1], 6, 1);
            EXPECT_NEAR(px[2], 9, 1);
        }
}

// A frame the frame choice leaves undrawn keeps the eyes' last picture, the
// present turns rasterising back on as it leaves, and a capture on such a
// frame has every frame drawn from then on.
TEST_F(PresentTest, AFrameNotDrawnKeepsTheEyesLastPictureAndACaptureOnOneEndsTheChoice) {
    // This first frame also makes the eye targets, which the painting below needs.
    frame(no_world());
    VrGlEntryPoints& gl = bw_render_gl();
    // Magenta is far from the dark room's 5, 6, 9, so one pixel tells a kept picture from a
    // redrawn one. This must run before rasterising is discarded, because GL ignores glClear while
    // GL_RASTERIZER_DISCARD is on.
    const auto paint_eyes = [&gl] {
        for (int eye = 0; eye < 2; ++eye) {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().composeFramebuffer[eye]);
            gl.glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    // Asks the GL context itself, so the test sees the state that drawing would meet and not only
    // the one the frame choice remembers.
    const auto discarding = [&gl] {
        GLint on = 0;
        gl.glGetIntegerv(GL_RASTERIZER_DISCARD, &on);
        return on != 0;
    };
    paint_eyes();
    bw_render_frame_raster(HeadsetFrameRaster::Discarded);
    EXPECT_TRUE(discarding());
    frame(no_world());
    EXPECT_FALSE(discarding()) << "on again after the present";
    EXPECT_EQ(eye_pixel(0, 31, 20), (std::array<uint8_t, 4>{255, 0, 255, 255})) << "the frame not drawn";
    bw_render_frame_raster(HeadsetFrameRaster::Drawn);
    frame(no_world());
    EXPECT_NEAR(eye_pixel(0, 31, 20)[2], 9, 1) << "the dark room drawn again";

    bw_render_frame_raster(HeadsetFrameRaster::Discarded);
    testing::internal::CaptureStdout();
    // The capture's name goes into the log line as given. From here on a request for Discarded no
    // longer has any effect, which the last lines check.
    bw_render_frame_raster_before_capture("unforeseen");
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "[VR] frame choice: the capture unforeseen came on a frame not drawn; every frame is drawn from now on\n");
    // The frame is closed before the next request, so the state read below belongs to a fresh
    // Discarded request made after the capture and not to the frame the capture interrupted.
    bw_render_frame_raster_end();
    bw_render_frame_raster(HeadsetFrameRaster::Discarded);
    EXPECT_FALSE(discarding()) << "every frame drawn from then";
}

TEST_F(PresentTest, WorldImageReachesBothEyes) {
    // The programs and targets are made by hand here because the world framebuffer must exist and
    // be painted before the first present runs.
    load_table();
    ASSERT_TRUE(bw_render_build_compositor_programs());
    ASSERT_TRUE(bw_render_ensure_eye_targets());
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().worldFramebuffer);
    // These values come back as 0, 128 and 255. Only the middle one needs a tolerance, as 0.5 x
    // 255 = 127.5 may round either way.
    gl.glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    gl.glClearDepth(0.5);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One step of 4 x 0.3 = 1.2 takes the fade from 1 to below 0, where it is held at 0, so the
    // colours arrive undarkened in a single frame.
    frame(world(), 0.3); // past the fade from black into the first world
    for (int eye = 0; eye < 2; ++eye) {
        const auto px = eye_pixel(eye, 10, 10);
        EXPECT_EQ(px[0], 0);
        EXPECT_NEAR(px[1], 128, 1);
        EXPECT_EQ(px[2], 255);
    }
}

// The steps of a room frame for one eye, in drawing order and named as the trace names them
// without the eye number. The whole list is compared, so a step that is added, dropped or moved in
// the eye pass has to change here as well.
const std::vector<std::string> kRoomSteps = {"dark room",  "gloves",     "controller 0", "controller 1", "cards",
                                             "hud canvas", "note panel", "coop notice",  "late comfort"};
// A world frame has the image in place of the dark room and then the same eight other steps in the
// same order. Its own steps stand in two places: before the gloves, and between the controllers
// and the cards.
const std::vector<std::string> kWorldSteps = {
    "world image", "shadow compose", "table room", "late sky",   "gloves",      "controller 0", "controller 1",
    "hand camera", "friend",         "glove mark", "watch face", "radar",       "lines",        "marks",
    "visor",       "cards",          "hud canvas", "note panel", "coop notice", "late comfort"};

// Builds the trace's own wording: eye 1 and "cards" give "1 cards".
std::vector<std::string> for_eye(int eye, const std::vector<std::string>& steps) {
    std::vector<std::string> out;
    for (const std::string& s : steps) out.push_back(std::to_string(eye) + " " + s);
    return out;
}

// Eye 0 is finished completely before eye 1 starts, so the two lists are joined end to end and not
// interleaved.
std::vector<std::string> both_eyes(const std::vector<std::string>& steps) {
    std::vector<std::string> out = for_eye(0, steps), one = for_eye(1, steps);
    out.insert(out.end(), one.begin(), one.end());
    return out;
}

// Hand 0 is the left and hand 1 the right. Both grips are marked tracked in every case, so a hand
// missing from the trace is missing because it is not connected.
void connect_hands(bool left, bool right) {
    for (int h = 0; h < 2; ++h) {
        runtime().frame.hands[h].connected = h ? right : left;
        runtime().frame.hands[h].grip.tracked = true;
    }
}

// The tabletop's room and plinth come right after a world frame's image, once
// an eye, with the eye's room-space matrix; a room frame has none.
TEST_F(PresentTest, TheTabletopsRoomFollowsTheWorldImageOfAWorldFrameOnly) {
    // Static, because the hook captures nothing and could not reach a local array. The counts are
    // cleared by hand since a static keeps its values when the test is run again in one process.
    static int calls[2];
    calls[0] = calls[1] = 0;
    // Starts from the hooks now in place and changes one, where most tests here start from an
    // empty set.
    VrRenderNeighbours n = bw_render_neighbours();
    n.tableRoom = [](int eye, const float* roomViewProjection) {
        // A call with a null matrix or an eye other than 0 and 1 is not counted, so it leaves the
        // counts short of 1 and the test fails.
        if (roomViewProjection && (eye == 0 || eye == 1)) ++calls[eye];
    };
    bw_render_set_neighbours(&n);
    frame(no_world());
    EXPECT_EQ(calls[0] + calls[1], 0);
    frame(world());
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    bw_render_set_neighbours(nullptr);
}

TEST_F(PresentTest, EyePassOrderInARoomAndAWorldFrame) {
    connect_hands(true, true);
    bw_render_trace_eye_passes(true);
    frame(no_world());
    EXPECT_EQ(bw_render_eye_pass_trace(), both_eyes(kRoomSteps));
    // Turning the trace on again also starts it afresh; the comparison below holds only if the
    // room frame's steps are gone.
    bw_render_trace_eye_passes(true);
    // Filled after the room frame and not before it, because every present empties the lists. The
    // world frame must find lines and a mark in them.
    bw_render_frame_lists().lineVertices.assign(7 * 3, 1.0f);
    bw_render_frame_lists().marks = 1;
    frame(world());
    EXPECT_EQ(bw_render_eye_pass_trace(), both_eyes(kWorldSteps));
}

// With the left hand gone the loop over the hands must go on to the right one and not stop at the
// first. Only eye 0's steps are counted, so one entry is expected and not two.
TEST_F(PresentTest, HandZeroDisconnectedDrawsHandOneOnly) {
    connect_hands(false, true);
    runtime().settings.handStyle = 1; // controllers
    bw_render_trace_eye_passes(true);
    frame(world());
    const auto& trace = bw_render_eye_pass_trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "0 controller 1"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "0 controller 0"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "0 gloves"), 0) << "controllers, no fit: no gloves tried";
}

// The answer of the glove fit hook, set from each case before its frame.
bool g_fitting = false;

// The hands rule: which of gloves and controllers a frame tries.
struct HandsCase {
    // The first three fields are what the case sets up: the show-hands setting, the hand style (1
    // is controllers) and whether a glove fit is running.
    bool show;
    int32_t style;
    bool fitting;
    // The expected result: whether each kind is tried. Both may be true, as style 0 tries the
    // controllers as well as the gloves.
    bool gloves, controllers;
};
class HandsRuleTest : public PresentTest, public testing::WithParamInterface<HandsCase> {};

TEST_P(HandsRuleTest, DrawsWhatTheSettingsAndTheFitAsk) {
    const HandsCase c = GetParam();
    connect_hands(true, true);
    runtime().settings.showHands = c.show;
    runtime().settings.handStyle = c.style;
    g_fitting = c.fitting;
    VrRenderNeighbours n{};
    n.gloveFitRunning = [] { return g_fitting; };
    bw_render_set_neighbours(&n);
    bw_render_trace_eye_passes(true);
    frame(world());
    const auto& t = bw_render_eye_pass_trace();
    // The count is compared with 1 before it is compared with the case, so a step traced twice for
    // eye 0 counts as not drawn properly and fails a case that expects it.
    EXPECT_EQ(std::count(t.begin(), t.end(), "0 gloves") == 1, c.gloves);
    EXPECT_EQ(std::count(t.begin(), t.end(), "0 controller 0") == 1, c.controllers);
}

// Style 1 alone gives controllers only and style 0 gives both. A running fit brings the gloves in
// for style 1, and brings both in even with the hands switched off. With the hands off and no fit,
// neither is tried.
INSTANTIATE_TEST_SUITE_P(Rule, HandsRuleTest,
                         testing::Values(HandsCase{true, 1, false, false, true}, HandsCase{true, 0, false, true, true},
                                         HandsCase{true, 1, true, true, true}, HandsCase{false, 1, true, true, true},
                                         HandsCase{false, 0, false, false, false}));

// Two frames differ only in the menu hook. The first shows that the cutscene alone hides the
// controllers, the second that an open menu brings them back, as the player needs them to point at
// it.
TEST_F(PresentTest, ImmersiveCutsceneHidesTheHandsUnlessTheMenuIsShown) {
    connect_hands(true, true);
    VrRenderNeighbours n{};
    n.immersiveCutscene = [] { return true; };
    bw_render_set_neighbours(&n);
    bw_render_trace_eye_passes(true);
    frame(world());
    const auto& t = bw_render_eye_pass_trace();
    EXPECT_EQ(std::count(t.begin(), t.end(), "0 controller 0"), 0);
    n.menuShown = [] { return true; };
    bw_render_set_neighbours(&n);
    bw_render_trace_eye_passes(true);
    frame(world());
    EXPECT_EQ(std::count(bw_render_eye_pass_trace().begin(), bw_render_eye_pass_trace().end(), "0 controller 0"), 1);
}

// The sky must be drawn once. When the hook says the world pass has already drawn it, the eye pass
// leaves out its own late sky step.
TEST_F(PresentTest, MultiviewSkyAlreadyDrawnLeavesTheLateSkyOut) {
    VrRenderNeighbours n{};
    n.skyDrawn = [] { return true; };
    bw_render_set_neighbours(&n);
    bw_render_trace_eye_passes(true);
    frame(world());
    const auto& t = bw_render_eye_pass_trace();
    EXPECT_EQ(std::count(t.begin(), t.end(), "0 late sky"), 0);
}

TEST_F(PresentTest, BrokenSkyProgramSkipsTheLateSky) {
    // A fragment source that cannot compile makes this one program fail to build. The cost must be
    // the late sky step alone, with the world image and the rest of the eye still drawn.
    bw_render_programs_override_fragment(kSky, "#version 330 core\nnot a shader\n");
    bw_render_trace_eye_passes(true);
    frame(world());
    const auto& t = bw_render_eye_pass_trace();
    EXPECT_EQ(std::count(t.begin(), t.end(), "0 late sky"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "0 world image"), 1) << "the rest of the eye is finished";
}

// The hook's answer to whether the game's frame had a stereo world. While flat requests come in,
// false means the game itself turned flat and true means it repeated a frame.
bool g_stereoOfItsOwn = false;

// An immersive cutscene whose game frames turn flat keeps the last world,
// without the game's flat picture, and fades to black from 0.1 s on within
// 0.15 s; a frame the game repeated keeps it without fading.
TEST_F(PresentTest, ImmersiveCutsceneKeepsTheLastWorld) {
    g_stereoOfItsOwn = false;
    VrRenderNeighbours n{};
    n.immersiveCutscene = [] { return true; };
    n.frameHasStereoWorld = [] { return g_stereoOfItsOwn; };
    bw_render_set_neighbours(&n);
    // 40 frames of 0.02 s are 0.8 s, well past the 0.25 s a fade from 1 takes at 4 per second. The
    // fades measured below must start from 0.
    for (int i = 0; i < 40; ++i) frame(world(), 0.02);
    ASSERT_FLOAT_EQ(bw_render_present_view().presentFade, 0.0f);
    PresentRequest flat = no_world();
    flat.canvasTexture = 77;
    bw_render_trace_eye_passes(true);
    const std::string first = frame(flat, 0.02);
    EXPECT_NE(first.find("[VR] immersive cutscene: a flat frame (the game's own picture, not shown) keeps the last "
                         "world (1 so far)"),
              std::string::npos)
        << first;
    EXPECT_EQ(bw_render_eye_pass_trace().at(0), "0 world image") << "the eye targets still hold the last world";
    EXPECT_FLOAT_EQ(bw_render_present_view().presentFade, 0.0f);
    // With the first flat frame these make six, just past the 0.1 s of grace. A fade over 0.15 s
    // moves about 0.133 in a 0.02 s frame, so staying under 0.2 allows one step and no more.
    for (int i = 0; i < 5; ++i) frame(flat, 0.02); // 0.1 s of flat frames
    EXPECT_LT(bw_render_present_view().presentFade, 0.2f);
    // Eight more frames are 0.16 s, which covers the whole 0.15 s fade.
    for (int i = 0; i < 8; ++i) frame(flat, 0.02);
    EXPECT_FLOAT_EQ(bw_render_present_view().presentFade, 1.0f) << "black within 0.15 s more";
    g_stereoOfItsOwn = true;
    // Its count starts at 1 although 14 flat frames went before, so the two kinds of kept frame
    // are counted apart.
    const std::string repeated = frame(flat, 0.02);
    EXPECT_NE(repeated.find("[VR] immersive cutscene: a frame the game repeated keeps the last world (1 so far)"),
              std::string::npos);
    for (int i = 0; i < 20; ++i) frame(flat, 0.02);
    EXPECT_FLOAT_EQ(bw_render_present_view().presentFade, 0.0f) << "a repeated frame fades back in";
}

// A shadow map the own shadow did not begin in its frame is not kept for the
// flat frames after it: they would cast a shadow from an older frame.
TEST_F(PresentTest, AFlatCutsceneFrameKeepsNoShadowThatWasNotBegunInItsFrame) {
    VrRenderNeighbours n{};
    n.immersiveCutscene = [] { return true; };
    bw_render_set_neighbours(&n);
    PresentRequest shadowed = world();
    // The request names a shadow map, but nothing in this test begins the own shadow. A texture in
    // the request must not be enough for keptShadow.
    shadowed.shadowMapTexture = 5;
    for (int i = 0; i < 3; ++i) frame(shadowed, 0.02);
    frame(no_world(), 0.02);
    EXPECT_FALSE(bw_render_present_view().keptShadow);
}

// What the colour hook returns for each hand: 0 for no mark, 1 for the colour, 2 for a mark whose
// colour is not with the player.
int32_t g_mark[2] = {};
// The hooks hand out a bare pointer without a size, so the buffers must hold the whole RGBA
// picture: 96 x 96 x 4 = 36864 bytes for the icon and 768 x 960 x 4 = 2949120 for the watch face.
// A smaller one would be read past its end.
std::vector<uint8_t> g_icon(96 * 96 * 4, 200), g_face(768 * 960 * 4, 90);
int g_iconTakes = 0;

TEST_F(PresentTest, GloveMarksAreLoggedOnChangeAndTheirIconUploaded) {
    g_mark[0] = g_mark[1] = 0;
    g_iconTakes = 0;
    VrRenderNeighbours n{};
    n.colourMark = [](int hand, uint32_t* colour) {
        *colour = hand ? 0x3060c0ffu : 0xd02020ffu;
        return g_mark[hand];
    };
    // Returning true means there are new pixels to upload. Only the first call does so, and the
    // second leaves the texture as it is.
    n.takeMarkIcon = [](uint32_t colour, const uint8_t** px) {
        EXPECT_EQ(colour, 0x3060c0ffu) << "the last hand's colour";
        *px = g_icon.data();
        return ++g_iconTakes == 1;
    };
    bw_render_set_neighbours(&n);
    EXPECT_EQ(frame(world()).find("glove mark"), std::string::npos);
    g_mark[1] = 1;
    // The newline in the searched text ends the line right after the right hand, so the unmarked
    // left hand must not be mentioned behind it.
    EXPECT_NE(frame(world()).find("[VR] glove mark: right hand the colour (3060c0ff)\n"), std::string::npos);
    EXPECT_NE(bw_render_present_view().gloveMarkTexture, 0u);
    EXPECT_EQ(frame(world()).find("glove mark"), std::string::npos) << "no change, no line";
    g_mark[1] = 2; // none of that colour with you
    EXPECT_NE(frame(world()).find("[VR] glove mark: right hand none (or none of that colour with you) (3060c0ff)"),
              std::string::npos);
    // The icon was asked for in the two frames where the mark was 1. The frame before them had no
    // mark and the one after had mark 2, and neither asked.
    EXPECT_EQ(g_iconTakes, 2) << "asked only while a hand has a mark";
}

// Both hooks say yes on every frame, so the face is uploaded twice. The texture name must stay the
// same over the second upload, and the width read back from GL shows that the picture has its full
// size.
TEST_F(PresentTest, WatchFaceUploadedWhenRepainted) {
    VrRenderNeighbours n{};
    n.watchFaceReady = [] { return true; };
    n.takeWatchFacePixels = [](const uint8_t** px) {
        *px = g_face.data();
        return true;
    };
    bw_render_set_neighbours(&n);
    frame(world());
    EXPECT_TRUE(bw_render_present_view().watchFaceReady);
    const uint32_t tex = bw_render_present_view().watchFaceTexture;
    ASSERT_NE(tex, 0u);
    frame(world());
    EXPECT_EQ(bw_render_present_view().watchFaceTexture, tex) << "replaced in place";
    GLint w = 0;
    bw_render_gl().glBindTexture(GL_TEXTURE_2D, tex);
    bw_render_gl().glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    bw_render_gl().glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(w, 768);
}

// The report line comes once 2 s of presents are summed, then starts again.
TEST_F(PresentTest, TimingReportEveryTwoSeconds) {
    int reports = 0;
    // 100 frames of 0.05 s are 5 s. The report comes at about 2 s and 4 s, and the last second is
    // left in the sums.
    for (int i = 0; i < 100; ++i) {
        const std::string out = frame(no_world(), 0.05);
        if (out.find("[VR render] world + 2D pass cpu ") != std::string::npos) {
            ++reports;
            EXPECT_NE(out.find("| eyes 64x64\n"), std::string::npos) << out;
            EXPECT_NE(out.find("(mirror; "), std::string::npos) << out;
        }
    }
    EXPECT_EQ(reports, 2) << "5 s of frames";
    size_t slot0 = 0;
    for (const auto& p : runtime().perf) slot0 += p.first == 0;
    EXPECT_EQ(slot0, 100u) << "every present's time goes to slot 0";
}

// The report's first part is the world pass's CPU time (from its begin to
// the present's start) and its waiting part the translator's fence waits of
// each frame.
TEST_F(PresentTest, TimingReportCarriesTheWorldPassAndTheFenceWaits) {
    load_table(); // as the world pass's begin does before its timing
    std::string report;
    for (int i = 0; i < 50 && report.empty(); ++i) {
        bw_render_time_world_pass_begin();
        // Set again for every frame, always to the same value, so the report's mean and its
        // maximum must both read 2.50.
        pc_gx_vertex_ring().fence_wait_ms = 2.5;
        const std::string out = frame(world(), 0.05);
        if (out.find("[VR render] world + 2D pass cpu ") != std::string::npos) report = out;
    }
    ASSERT_FALSE(report.empty());
    double cpu = -1, cpuMax = -1, gpu = -2;
    ASSERT_EQ(std::sscanf(report.c_str(), "[VR render] world + 2D pass cpu %lf (max %lf) gpu %lf", &cpu, &cpuMax, &gpu),
              3)
        << report;
    EXPECT_GT(cpuMax, 0.0);
    EXPECT_LE(cpu, cpuMax);
    EXPECT_GE(gpu, 0.0) << "the world's queries were read back: " << report;
    EXPECT_NE(report.find("| cpu waiting on the gpu 2.50 (max 2.50) ms |"), std::string::npos) << report;
}

// GL calls that take the fake runtime's clock forward, as a software
// rasteriser's drawing takes the processor's time inside the driver.
void APIENTRY slow_flush() { runtime().nowMs += 3.0; }
void APIENTRY slow_disable(GLenum) { runtime().nowMs += 2.0; }

// The second report line splits the same CPU time into the project's own
// and the time inside the GL driver, through either table.
TEST_F(PresentTest, TimingReportSplitsTheDriversTimeFromTheProjectsOwn) {
    load_table();
    // pc_gl is shared by the whole process, so the real glFlush has to go back. A destructor does
    // it because a failed ASSERT returns from the test early. The pointer is saved when keep is
    // made, before the line that replaces it.
    struct KeepFlush {
        decltype(pc_gl.glFlush) own = pc_gl.glFlush;
        ~KeepFlush() { pc_gl.glFlush = own; }
    } keep;
    pc_gl.glFlush = slow_flush;
    bw_render_gl().glDisable = slow_disable;
    std::string report;
    for (int i = 0; i < 50 && report.empty(); ++i) {
        // The order sets what falls where. After the begin, the flush adds 3 ms of driver time and
        // frame() adds 50 ms before its present starts, so both belong to the world pass, and what
        // the present itself calls belongs to the compositor.
        bw_render_time_world_pass_begin();
        pc_gl.glFlush(); // the translator's call, inside the world pass
        const std::string out = frame(world(), 0.05);
        if (out.find("[VR render] a headset frame's cpu ") != std::string::npos) report = out;
    }
    ASSERT_FALSE(report.empty());
    // The output also holds the first report line, and sscanf matches only from the start of its
    // text, so the string is cut to begin at the second line.
    const std::string line = report.substr(report.find("[VR render] a headset frame's cpu "));
    double cpu = -1, own = -1, ownWorld = -1, ownCompositor = -1, driver = -1, driverWorld = -1, driverCompositor = -1,
           hz = -1, budget = -1;
    ASSERT_EQ(
        std::sscanf(line.c_str(),
                    "[VR render] a headset frame's cpu %lf ms: the project's own %lf (world + 2D pass %lf, "
                    "compositor %lf), inside the GL driver %lf (world + 2D pass %lf, compositor %lf) | a frame "
                    "at %lf Hz is %lf ms",
                    &cpu, &own, &ownWorld, &ownCompositor, &driver, &driverWorld, &driverCompositor, &hz, &budget),
        9)
        << line;
    // The frame's 50 ms step is the world pass's own time (averaged over
    // the presents, the first without a pass); every other millisecond went
    // by inside a GL call.
    EXPECT_GT(ownWorld, 45.0) << line;
    EXPECT_LE(ownWorld, 50.0) << line;
    // Exactly 0 can be asked for because the fake clock stands still between GL calls. Any own
    // time here would mean that driver time was booked on the wrong side.
    EXPECT_DOUBLE_EQ(ownCompositor, 0.0) << line;
    EXPECT_GT(driverWorld, 2.5) << "the translator's 3 ms" << line;
    EXPECT_GE(driverCompositor, 2.0) << "the present's last call alone" << line;
    // The figures are rounded separately for printing, so the sum of the two parts may differ from
    // the total by 0.01.
    EXPECT_NEAR(cpu, own + driver, 0.011) << line;
    EXPECT_DOUBLE_EQ(hz, 90.0);
    // 1000 / 90 = 11.111, which is printed as 11.11 and therefore reads back as exactly that.
    EXPECT_DOUBLE_EQ(budget, 11.11);
}

// The settings page's readout: the runtime's own figure first, else the
// world pass's smoothed GPU time plus the compositor's, -1 before any.
TEST_F(PresentTest, GpuFrameTimeForTheSettingsPage) {
    load_table();
    EXPECT_EQ(bw_render_gpu_frame_ms(), -1.0f);
    for (int i = 0; i < 8; ++i) {
        bw_render_time_world_pass_begin();
        frame(world());
        // Timer queries give their result only once the GPU is done. Waiting here lets the polls
        // below find results whatever the speed of the machine.
        bw_render_gl().glFinish();
    }
    bw_render_poll_timer_set(kWorldTimers);
    bw_render_poll_timer_set(kCompositorTimers);
    ASSERT_GE(bw_render_timer_smoothed(kWorldTimers), 0.0);
    // The compositor's smoothed time may still be negative, meaning no reading yet. It then counts
    // as 0 and does not lower the sum.
    const double want =
        bw_render_timer_smoothed(kWorldTimers) + std::max(bw_render_timer_smoothed(kCompositorTimers), 0.0);
    EXPECT_NEAR(bw_render_gpu_frame_ms(), want, 1e-3);
    bw_render_reset_gpu_frame_ms();
    EXPECT_EQ(bw_render_gpu_frame_ms(), -1.0f);
    VrRenderNeighbours n{};
    // No frame is drawn after the reset, so 7.5 can come only from the runtime's hook, which needs
    // no timers of the project's own.
    n.runtimeGpuFrameMs = [] { return 7.5f; };
    bw_render_set_neighbours(&n);
    EXPECT_EQ(bw_render_gpu_frame_ms(), 7.5f);
}

// A/B frames alternate with each world pass; the comparison's line follows
// the report with the frames of each half. Read once: a child process.
TEST(PerfAlternateChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of PerfAlternate";
    ASSERT_TRUE(zbtest::gl_context());
    bw_render_reset_for_tests();
    zbtest::vrfake::reset();
    bw_render_load_gl_entry_points();
    std::string flips;
    std::string ab;
    for (int i = 0; i < 60 && ab.empty(); ++i) {
        bw_render_time_world_pass_begin();
        // Read after the begin, since starting a world pass is what turns the frame from A to B
        // and back.
        flips += bw_render_perf_b_frame() ? 'B' : 'A';
        zbtest::vrfake::advance(0.05);
        testing::internal::CaptureStdout();
        const PresentRequest r{};
        bw_render_present(&r);
        const std::string out = testing::internal::GetCapturedStdout();
        if (out.find("[VR perf A/B] ") != std::string::npos) ab = out.substr(out.find("[VR perf A/B] "));
    }
    // The child's answer to its parent, read from its stdout. It is printed after the last capture
    // has ended, or it would be swallowed. Four letters are enough to show the alternation.
    std::printf("ALTERNATE %d FLIPS %s\n%s", bw_render_perf_alternate() ? 1 : 0, flips.substr(0, 4).c_str(),
                ab.c_str());
    bw_render_reset_for_tests();
}

TEST(PerfAlternate, AlternatesAndReportsBothHalves) {
    zbtest::ChildOptions opt;
    // The switch has to be in the environment when the process starts, because it is read once.
    // That is why this needs a child.
    opt.env["BRIMWATER_TEST_PERF_ALTERNATE"] = "1";
    const zbtest::ChildResult r = zbtest::run_self("PerfAlternateChild.Run", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    // The first world pass is already a B frame. This check also catches a child that skipped its
    // test, which would still exit with 0.
    EXPECT_NE(r.out.find("ALTERNATE 1 FLIPS BABA\n"), std::string::npos) << r.out;
    std::smatch m;
    // The two groups take the frame counts of the new and old halves. In this syntax the dot does
    // not match a newline, so both must stand on one line. The child draws no sky or particles, so
    // those parts show -1 with 0 samples and plain zeros.
    const std::regex line(R"(\[VR perf A/B\] new: .* \((\d+) frames\) \| old: .* \((\d+) frames\) \| the sky's insert )"
                          R"(cpu -1\.0000 ms \(0\) \| particles' draw cpu new 0\.0000 old 0\.0000 ms)");
    ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out;
    const int a = std::stoi(m[1].str()), b = std::stoi(m[2].str());
    EXPECT_LE(std::abs(a - b), 1) << "the halves alternate";
    EXPECT_GE(a + b, 40) << "2 s of frames at 20 a second";
}

// Even after a world pass has begun, no frame may count as a B frame when the environment does not
// ask for the comparison.
TEST_F(PresentTest, NoComparisonWithoutTheSwitch) {
    bw_render_time_world_pass_begin();
    EXPECT_FALSE(bw_render_perf_alternate());
    EXPECT_FALSE(bw_render_perf_b_frame());
}

// The flat picture is 1600 x 900 unless the settings page shows the F1 menu
// on its own panel in the headset.
TEST_F(PresentTest, LargeCanvasOnlyForTheMenuInTheHeadset) {
    // The return value says whether the large size is used, but the size is written in both cases:
    // false still gives 1600 x 900. Callers may use w and h without looking at the result.
    int32_t w = 0, h = 0;
    EXPECT_FALSE(bw_render_flat_target_size(&w, &h));
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 900);
    VrRenderNeighbours n{};
    n.largeCanvas = [](int32_t* width, int32_t* height) {
        *width = 2048;
        *height = 1152;
        return true;
    };
    bw_render_set_neighbours(&n);
    EXPECT_TRUE(bw_render_flat_target_size(&w, &h));
    EXPECT_EQ(w, 2048);
    EXPECT_EQ(h, 1152);
    // The hook would still offer 2048 x 1152, so the 1600 below shows that the backend is asked
    // before the hook counts.
    runtime().backend = pcvr::Backend::Flat;
    EXPECT_FALSE(bw_render_flat_target_size(&w, &h));
    EXPECT_EQ(w, 1600) << "outside VR";
    // A null pointer for the width gives false and is not written through.
    EXPECT_FALSE(bw_render_flat_target_size(nullptr, &h));
}

// The runtime's reset places the cinema screen anew.
TEST_F(PresentTest, WindowStateResetForgetsTheCinemaScreen) {
    frame(no_world());
    ASSERT_TRUE(bw_render_present_view().cinemaPlaced);
    bw_render_reset_window_state();
    EXPECT_FALSE(bw_render_present_view().cinemaPlaced);
}

// With the HUD canvas not on the wrist the message panel stays faded out and
// its heading follows the head's at once: 1.35 m ahead, 0.18 m below.
TEST_F(PresentTest, MessagePanelWaitsInFrontOfTheHead) {
    pcvr::Mat34& head = runtime().frame.head.pose;
    // The third column, (1, 0, 0), is the backward axis, so the head looks along (-1, 0, 0) from
    // 1.6 m up. 1.35 m along that is x = -1.35, and 1.6 - 0.18 = 1.42 is the height.
    head = pcvr::Mat34{{{0, 0, 1, 0}, {0, 1, 0, 1.6f}, {-1, 0, 0, 0}}}; // turned a quarter: looking along -x
    frame(world());
    const VrPresentView& v = bw_render_present_view();
    EXPECT_FLOAT_EQ(v.messagePanelAlpha, 0.0f);
    EXPECT_NEAR(v.messagePanelPose.m[0][3], -1.35f, 1e-5f);
    EXPECT_NEAR(v.messagePanelPose.m[1][3], 1.42f, 1e-5f);
    EXPECT_NEAR(v.messagePanelPose.m[2][3], 0.0f, 1e-5f);
}

// The screen goes 2.4 m ahead of the head when the first room frame comes. The head's height of
// 0.5 is raised to 1. A later head movement does not carry the screen along, but a world frame
// forgets it, so the next room frame places it again.
TEST_F(PresentTest, CinemaScreenPlacedOnceInFrontOfTheHead) {
    pcvr::Mat34& head = runtime().frame.head.pose;
    head = pcvr::kIdentity34;
    head.m[0][3] = 1.0f;
    head.m[1][3] = 0.5f;
    frame(no_world());
    const VrPresentView& v = bw_render_present_view();
    ASSERT_TRUE(v.cinemaPlaced);
    EXPECT_FLOAT_EQ(v.cinemaScreenPose.m[0][3], 1.0f);
    EXPECT_FLOAT_EQ(v.cinemaScreenPose.m[1][3], 1.0f) << "at least 1 m up";
    EXPECT_FLOAT_EQ(v.cinemaScreenPose.m[2][3], -2.4f);
    head.m[0][3] = 5.0f;
    frame(no_world());
    EXPECT_FLOAT_EQ(bw_render_present_view().cinemaScreenPose.m[0][3], 1.0f) << "it stays";
    frame(world());
    EXPECT_FALSE(bw_render_present_view().cinemaPlaced);
}

// A head rotation from its three axes (the columns of the rotation rows).
pcvr::Mat34 head_axes(const float x[3], const float y[3], const float z[3]) {
    pcvr::Mat34 m{};
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = x[i];
        m.m[i][1] = y[i];
        m.m[i][2] = z[i];
    }
    return m;
}

TEST_F(PresentTest, SteadyViewDoesNotSpinLookingStraightUp) {
    // Looking up: the backward axis points down; the up axis says the heading.
    const float x[3] = {1, 0, 0}, y[3] = {0, 0, 1};
    float yaws[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Without this the second pose would be smoothed from the first and could agree with it
        // for that reason alone.
        bw_render_present_reset_for_tests();
        const float wobble = 0.02f;
        // The horizontal part of the view axis is (-0.02, 0.02) once and (0.02, -0.02) the other
        // time, which are opposite directions. A heading taken from it would jump by half a turn
        // between two nearly equal poses.
        const float z[3] = {i ? wobble : -wobble, -1.0f, i ? -wobble : wobble};
        const pcvr::Mat34 pose = bw_render_steady_view_pose(head_axes(x, y, z), 1.0);
        // For a turn about y followed by a pitch, the first column is (cos yaw, 0, -sin yaw), so
        // this gives the yaw whatever the pitch is.
        yaws[i] = std::atan2(-pose.m[2][0], pose.m[0][0]);
        EXPECT_NEAR(pose.m[1][1], std::cos(0.7853982f), 1e-5f) << "the pitch held to 45 degrees";
    }
    EXPECT_NEAR(yaws[0], yaws[1], 1e-5f) << "a wobble of the view axis does not turn the heading";
}

TEST_F(PresentTest, SteadyViewFollowsTheHeadingSmoothly) {
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    pcvr::Mat34 p = bw_render_steady_view_pose(head_axes(x, y, z), 1.0);
    EXPECT_NEAR(p.m[0][0], 1.0f, 1e-5f);
    EXPECT_NEAR(p.m[1][2], std::sin(0.06981317f), 1e-5f) << "4 degrees below the head's pitch";
    // A quarter turn: the view moves towards it over frames, not at once.
    const float x2[3] = {0, 0, -1}, z2[3] = {1, 0, 0};
    // These axes are a yaw of +90 degrees, seen 11 ms after the first pose. The view must have set
    // out, but not yet passed 1.4 rad, about 80 degrees.
    p = bw_render_steady_view_pose(head_axes(x2, y, z2), 1.011);
    const float first = std::atan2(-p.m[2][0], p.m[0][0]);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.4f) << "a fast turn is followed fast, but not at once";
    // The times go on to 1 + 0.011 x 399 = 5.389 s, so the view has over 4 s to come within 0.001
    // rad of the quarter turn.
    for (int i = 2; i < 400; ++i) p = bw_render_steady_view_pose(head_axes(x2, y, z2), 1.0 + 0.011 * i);
    EXPECT_NEAR(std::atan2(-p.m[2][0], p.m[0][0]), 1.5707964f, 1e-3f);
    // After more than half a second away it starts again from the head.
    p = bw_render_steady_view_pose(head_axes(x, y, z), 20.0);
    EXPECT_NEAR(p.m[0][0], 1.0f, 1e-5f);
}

// The steady view's copy: made at the eye size, HUD drawn into it, ready
// after eye 1; an incomplete target turns it off for the frame.
class SteadyCopyTest : public PresentTest {
protected:
    // These tests call the eye pass directly, without a present to prepare for it, so the entry
    // points, programs and eye targets must be ready before the trace is switched on.
    void SetUp() override {
        PresentTest::SetUp();
        load_table();
        ASSERT_TRUE(bw_render_build_compositor_programs());
        ASSERT_TRUE(bw_render_ensure_eye_targets());
        bw_render_trace_eye_passes(true);
    }
    // The steady view's state is shared with the eye pass. Both flags are set on each call,
    // because an incomplete target clears active and an earlier call may have left ready on. Eye 0
    // must go first, as ready is set after eye 1.
    static void both_eyes_with_steady() {
        bw_render_steady_view().active = true;
        bw_render_steady_view().ready = false;
        const PresentRequest r = world();
        for (int eye = 0; eye < 2; ++eye) bw_render_eye_pass(eye, r, HudPlacement{});
    }
};

TEST_F(SteadyCopyTest, CopiesBothEyesAndIsReadyAfterEyeOne) {
    both_eyes_with_steady();
    const SteadyView& s = bw_render_steady_view();
    EXPECT_TRUE(s.ready);
    EXPECT_NE(s.texture[0], 0u);
    EXPECT_NE(s.texture[1], 0u);
    EXPECT_EQ(s.width, bw_render_targets().width);
    const auto& t = bw_render_eye_pass_trace();
    // Gives a step's place in the trace. A step that is not there gets the trace's length and so
    // sorts behind all the others.
    const auto at = [&](const char* step) { return std::find(t.begin(), t.end(), step) - t.begin(); };
    EXPECT_LT(at("0 radar"), at("0 steady copy"));
    // The copy is taken before the visor is drawn, so the visor is not in it. The HUD goes into
    // the copy only after the eye's own last step.
    EXPECT_LT(at("0 steady copy"), at("0 visor"));
    EXPECT_LT(at("0 late comfort"), at("0 steady hud"));
    // A new eye size remakes both copies at their next copy.
    const GLuint first = s.texture[0];
    small_eyes(96, 72);
    ASSERT_TRUE(bw_render_ensure_eye_targets());
    // Clears the count after the eye targets were remade, so the two deletions below are the old
    // copies, one for each eye, and not textures of the targets.
    vrgltest::clear_calls();
    both_eyes_with_steady();
    EXPECT_EQ(bw_render_steady_view().width, 96);
    EXPECT_EQ(vrgltest::count("glDeleteTextures"), 2u);
    (void)first;
}

TEST_F(SteadyCopyTest, IncompleteTargetTurnsTheCopyOffForTheFrame) {
    vrgltest::counter().forcedStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    // The forced status applies from the checks already made onward. The eye targets passed theirs
    // in SetUp, so the first framebuffer to fail is the steady copy's.
    vrgltest::counter().forcedStatusAfter = vrgltest::counter().statusChecks;
    testing::internal::CaptureStdout();
    both_eyes_with_steady();
    // Once, whatever else the frame's first sky says.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "[VR] steady view framebuffer incomplete (0x8cd6)\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // The first and the last place found are the same, so the line is there exactly once.
    EXPECT_EQ(out.find(line), out.rfind(line)) << out;
    EXPECT_FALSE(bw_render_steady_view().active);
    EXPECT_FALSE(bw_render_steady_view().ready);
    const auto& t = bw_render_eye_pass_trace();
    EXPECT_EQ(std::count(t.begin(), t.end(), "1 steady copy"), 0) << "eye 1 makes no copy either";
    EXPECT_EQ(std::count(t.begin(), t.end(), "1 late comfort"), 1) << "the eye itself is finished";
}

// A near distance of 0, less, or not a number is 0.05 m in game units.
TEST_F(PresentTest, NearFallbackIsFiveCentimetres) {
    runtime().frame.eyes[0].tanLeft = -1.2f;
    runtime().frame.eyes[0].tanRight = 0.9f;
    float want[16], got[16];
    bw_render_eye_view_projection(0, true, 0.05f * 15.6f, want);
    // Not-a-number fails every comparison, so a plain test for 0 or less would let it through into
    // the matrix. It is tried beside 0 and a negative value for that reason.
    for (float n : {0.0f, -3.0f, std::nanf("")}) {
        bw_render_eye_view_projection(0, true, n, got);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "near " << n << " element " << i;
    }
    bw_render_eye_view_projection(0, true, 2.0f, got);
    EXPECT_NE(got[11], want[11]) << "a real near distance is used";
    // The room view: near 0.05 m, far 100 m.
    bw_render_eye_view_projection(0, false, 0.0f, got);
    // With near 0.05 and far 100 the depth row is -(100 + 0.05) / (100 - 0.05) = -1.0010005 and -2
    // x 100 x 0.05 / 99.95 = -0.10005. Elements 10 and 11 are that row's last two, as the matrix
    // is stored row by row.
    EXPECT_NEAR(got[10], -1.0010005f, 1e-6f);
    EXPECT_NEAR(got[11], -0.10005f, 1e-6f);
}

TEST_F(PresentTest, WorldViewCarriesTheEyeThroughTheMapping) {
    runtime().mapping.mapped = 1;
    runtime().mapping.unitsPerMetre = 10.0f;
    runtime().mapping.yaw = 1.5707964f;
    runtime().mapping.origin.x = 100.0f;
    runtime().frame.head.pose.m[0][3] = 1.0f; // one metre along x in the room
    float vp[16];
    bw_render_eye_view_projection(0, true, 1.0f, vp);
    // The eye stands at origin + R_y(90 deg) (10, 0, 0) = (100, 0, -10) in
    // the world and looks along R_y(90 deg) (0, 0, -1) = (-1, 0, 0): a point
    // 5 units ahead projects to the view's centre.
    const float p[4] = {95.0f, 0.0f, -10.0f, 1.0f};
    float clip[4] = {};
    // Row-major matrix times column vector. The centre is tested after the division by the fourth
    // component, since x and y in clip space grow with distance.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) clip[i] += vp[i * 4 + k] * p[k];
    EXPECT_NEAR(clip[0] / clip[3], 0.0f, 1e-4f);
    EXPECT_NEAR(clip[1] / clip[3], 0.0f, 1e-4f);
}

} // namespace

namespace {

// The switches read once run in a fresh process of this program.
TEST(PresentSwitchChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of PresentSwitchTest";
    ASSERT_TRUE(zbtest::gl_context());
    bw_render_reset_for_tests();
    zbtest::vrfake::reset();
    runtime().frame.eyeWidth = 64;
    runtime().frame.eyeHeight = 64;
    runtime().mapping.mapped = 1;
    runtime().mapping.unitsPerMetre = 10.0f;
    // 1.5 m at 10 units a metre is the 15.000 that the debug camera case looks for.
    runtime().frame.head.pose.m[1][3] = 1.5f;
    PresentRequest r{};
    r.worldDrawn = 1;
    // Two presents tell a line logged once a run from one logged every frame.
    for (int i = 0; i < 2; ++i) {
        zbtest::vrfake::advance(0.02);
        bw_render_present(&r);
    }
    bw_render_reset_for_tests();
}

// One environment switch with its value, the text to look for in the child's output and how often
// it must appear. 0 times means the switch must leave no such line.
struct SwitchCase {
    const char* name;
    const char* value;
    const char* line;
    int times;
};
class PresentSwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(PresentSwitchTest, LogsAsTheSwitchSays) {
    zbtest::ChildOptions opt;
    opt.env[GetParam().name] = GetParam().value;
    const zbtest::ChildResult r = zbtest::run_self("PresentSwitchChild.Run", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    int times = 0;
    // Each search starts one character after the last match, so every occurrence is found and the
    // loop ends when none is left.
    for (size_t at = r.out.find(GetParam().line); at != std::string::npos; at = r.out.find(GetParam().line, at + 1))
        ++times;
    EXPECT_EQ(times, GetParam().times) << r.out;
}

// The load line comes once although two frames are drawn, and a load of 0 logs nothing. The camera
// line comes with each of the two presents.
INSTANTIATE_TEST_SUITE_P(
    Switches, PresentSwitchTest,
    testing::Values(SwitchCase{"BRIMWATER_TEST_GPU_LOAD", "3", "[VR] test: 3 heavy GPU passes a frame", 1},
                    SwitchCase{"BRIMWATER_TEST_GPU_LOAD", "0", "heavy GPU passes", 0},
                    SwitchCase{"BRIMWATER_DEBUG_CAMERA", "", "origin 0.000 0.000 0.000 head 0.000 15.000 0.000", 2}));

} // namespace

namespace {

// What co-op's window hooks saw in a present.
struct CoopWindowSeen {
    // Set by the test: the answer the hook will give, and whether it paints the window. The calls
    // list is what the hooks write back.
    bool fill = false;
    std::vector<std::string> calls;
};
CoopWindowSeen g_coopWindow;

} // namespace

// In two-player play the present asks co-op first: a window co-op filled
// gets none of the present's own views over it, one it left gets the
// mirror; the finish comes after either.
TEST_F(PresentTest, CoopFillsTheDesktopWindowFirstAndFinishesItLast) {
    g_coopWindow = CoopWindowSeen{};
    VrRenderNeighbours n = bw_render_neighbours();
    // Returning true tells the present that the window is filled. The request's stereo flag and
    // capture name are noted first, with "-" for no capture, so the order and the arguments are
    // checked in both cases.
    n.coopPresentWindow = [](bool stereo, const char* capture) {
        g_coopWindow.calls.push_back(std::string("present ") + (stereo ? "stereo " : "flat ") +
                                     (capture ? capture : "-"));
        if (!g_coopWindow.fill) return false;
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        return true;
    };
    n.coopFinishWindow = [] { g_coopWindow.calls.push_back("finish"); };
    bw_render_set_neighbours(&n);
    // Reads the window itself, framebuffer 0. The filled frame's pixel has to be taken before the
    // next present draws over it.
    const auto windowPixel = [] {
        std::array<uint8_t, 4> px{};
        bw_render_gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        bw_render_gl().glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    g_coopWindow.fill = true;
    frame(world());
    const auto filled = windowPixel();
    g_coopWindow.fill = false;
    frame(no_world());
    const auto mirrored = windowPixel();
    bw_render_set_neighbours(nullptr);
    // The world frame arrives as stereo and the room frame as flat. The finish follows each of
    // them, whether or not co-op filled the window.
    EXPECT_EQ(g_coopWindow.calls, (std::vector<std::string>{"present stereo -", "finish", "present flat -", "finish"}));
    EXPECT_EQ(int(filled[0]), 255);
    EXPECT_EQ(int(filled[2]), 255);
    EXPECT_NE(int(mirrored[0]), 255) << "the mirror drew over the window";
}
