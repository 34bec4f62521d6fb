// The shoulder view: its draw rate against scripted late headset frames, its
// camera (a teleport, a wall, the side it sits on), the borrowed viewport,
// the window's F8 modes and what the window shows at half rate, and a frame
// drawn into the monitor target letterboxed into the window.
#include <SDL.h>

#include <cstdio>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/coop_target.h"
#include "pc_port/vr_render/stream_view.h"
#include "Game/hooks/vr_render.h"
#include "pc_port/vr_render/stream_window.h"
#include "tests/pc_port/vr_render/view/view_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using viewtest::scene;
using zbtest::vrfake::runtime;

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Drives the shoulder view frame by frame against the fake headset runtime and a real GL context.
// The backend, screen and host seams are process-wide, so TearDown puts back what SetUp and the
// tests changed, or the next test would start with it.
class Stream : public viewtest::ViewTest {
protected:
    void SetUp() override {
        // A failed assertion here ends SetUp and keeps the test body from running, so no GL call
        // is made without a context.
        ASSERT_TRUE(zbtest::gl_context());
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        g_gx_backend.started = true;
        ViewTest::SetUp();
        pc_gx_reset_screen();
        pc_gx_set_render_scale(1.0f);
        // The 640x360 drawable is what the tests expect back as the picture's size and the
        // camera's aspect.
        pc_gx_screen().drawable_w = 640;
        pc_gx_screen().drawable_h = 360;
        runtime().settings.streamView = 2;
    }
    void TearDown() override {
        ViewTest::TearDown();
        g_gx_backend.started = false;
        g_gx_backend.render_target_framebuffer = 0;
        pc_gx_reset_screen();
        pc_host_set_seams(nullptr);
    }
    // One headset frame of the shoulder view's work with `periods` display
    // periods; its camera in `m`.
    bool frame(int32_t periods = 1, bool held = true) {
        // Steps of 1/90 s give the 90 Hz in the expected lines. A frame is late when it took more
        // than one display period, so periods = 2 scripts one late frame.
        zbtest::vrfake::advance(1.0 / 90.0);
        runtime().periods = periods;
        return bw_render_stream_camera(true, 1, held, scene().feet, &scene().facing, m_, &fov_, &aspect_, &near_);
    }
    // Frames until the rate window's start, out of the captured output.
    void to_window_start() {
        // The loop stops right after the first counted frame, so a test that wants to fill the
        // first window of 180 has 179 frames to go. The cap of 400 leaves room for the 360 frames
        // of waiting and ends the loop if counting never starts.
        for (int i = 0; i < 400 && bw_render_stream_rate_counts().frames == 0; ++i) frame();
    }
    float m_[3][4] = {};
    float fov_ = 0, aspect_ = 0, near_ = 0;
};

TEST_F(Stream, LateFramesDropTheRateAndTheWindowCanEndEarly) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(frame());
    to_window_start();
    EXPECT_EQ(bw_render_stream_rate_counts().nextCheckFrame, 2 + 360) << "counting starts 4 s after the view is on";
    // The late frames are i = 30, 60, 90, 120 and 150, five in all, which a window still forgives.
    // The loop starts at 1 because to_window_start has already put one frame into the window.
    for (int i = 1; i < 180; ++i) frame(i % 30 == 0 ? 2 : 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR stream] the shoulder view: on - the other captain's viewport drawn from behind yours\n"),
              std::string::npos);
    EXPECT_NE(out.find("[VR stream] the shoulder view's picture: 640x360\n"), std::string::npos);
    EXPECT_NE(out.find("drawn 0/180 frames, 5 late, 90 Hz\n"), std::string::npos) << "5 late stay: " << out;
    EXPECT_EQ(bw_render_stream_rate(), 0);

    testing::internal::CaptureStdout();
    // Starting at 0 adds one late frame to the same pattern: 0, 30, 60, 90, 120 and 150 make six,
    // one over what is forgiven, and the rate drops.
    for (int i = 0; i < 180; ++i) frame(i % 30 == 0 ? 2 : 1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR stream] the shoulder view: every frame -> every other frame (6 of 180 headset frames "
                       "late)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(bw_render_stream_rate(), 1);

    testing::internal::CaptureStdout();
    // Every odd i is late, so the 18th late frame is the 36th of the window. The window ends there
    // instead of running to 180, and since the view is already at half rate the next step down is
    // off.
    for (int i = 0; i < 36; ++i) frame(i % 2 ? 2 : 1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("drawn 0/36 frames, 18 late"), std::string::npos) << "18 late in 36 end the window: " << out;
    EXPECT_NE(out.find("every other frame -> off (Steady View) (18 of 36 headset frames late at half rate; the "
                       "headset keeps its 90 Hz)"),
              std::string::npos)
        << out;
    EXPECT_FALSE(frame()) << "the steady view stands in";
}

TEST_F(Stream, TheViewStaysOffWithoutAWindowInCoOpOrInAnotherMode) {
    testing::internal::CaptureStdout();
    runtime().noWindow = true;
    EXPECT_FALSE(frame());
    // Presenting is refused as well as the camera, so nothing is shown when there is no window.
    EXPECT_FALSE(bw_render_stream_present(false, nullptr));
    runtime().noWindow = false;
    runtime().settings.streamView = 0;
    EXPECT_FALSE(frame());
    runtime().settings.streamView = 2;
    runtime().mode = 3; // a cutscene
    EXPECT_FALSE(frame());
    runtime().mode = 2;
    EXPECT_TRUE(frame());
    const std::string out = testing::internal::GetCapturedStdout();
    // The refused frames must not announce the view: the one "on" line belongs to the last frame,
    // where window, setting and mode all allow it.
    EXPECT_EQ(count_of(out, "[VR stream] the shoulder view: on"), 1u) << out;
}

TEST_F(Stream, FailedReturnsWaitLongerEachTime) {
    testing::internal::CaptureStdout();
    frame();
    to_window_start();
    auto late_window = [&] {
        // Six late frames are the fewest that drop the rate; they come first and the rest of the
        // window is clean.
        for (int i = 0; i < 180; ++i) frame(i < 6 ? 2 : 1);
    };
    auto clean_windows = [&](int n) {
        for (int i = 0; i < n * 180; ++i) frame();
    };
    late_window();
    ASSERT_EQ(bw_render_stream_rate(), 1);
    EXPECT_EQ(bw_render_stream_rate_counts().halfRateWindows, 8) << "the first drop is no failed return";
    // Each return to every frame that fails doubles the clean half-rate windows asked for before
    // the next try: 8, 16, 32, then 64, where it stays. At 180 frames of 1/90 s a window lasts 2
    // s, so the wait grows from 16 s to 128 s.
    for (int want : {16, 32, 64, 64}) {
        // One window less than asked must not bring the full rate back; the single window after it
        // must. This pins the wait exactly, not just its order of size.
        clean_windows(bw_render_stream_rate_counts().halfRateWindows - 1);
        EXPECT_EQ(bw_render_stream_rate(), 1) << "one window short";
        clean_windows(1);
        ASSERT_EQ(bw_render_stream_rate(), 0) << "back to every frame";
        late_window();
        ASSERT_EQ(bw_render_stream_rate(), 1);
        EXPECT_EQ(bw_render_stream_rate_counts().halfRateWindows, want);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("(6 of 180 headset frames late again)"), std::string::npos);
    EXPECT_NE(out.find("no late frames at half rate: trying every frame again"), std::string::npos);
}

TEST_F(Stream, ALongHitchIsNotCountedAndPushesTheNextWindow) {
    testing::internal::CaptureStdout();
    frame();
    to_window_start();
    const int32_t before = bw_render_stream_rate_counts().frames;
    frame(9);
    EXPECT_EQ(bw_render_stream_rate_counts().frames, before) << "a 9-period frame is not counted";
    // The frame number is read after the hitch, so the 45 frames, half a second at 90 Hz, are
    // measured from the hitch itself.
    const int64_t now = static_cast<int64_t>(runtime().frame.frameNumber);
    EXPECT_GE(bw_render_stream_rate_counts().nextCheckFrame, now + 45);
    frame(8);
    EXPECT_EQ(bw_render_stream_rate_counts().frames, before) << "nor the frames within the next half second";
    testing::internal::GetCapturedStdout();
}

TEST_F(Stream, TheCameraSitsBehindJumpsOnATeleportAndStopsBeforeAWall) {
    testing::internal::CaptureStdout();
    const float metre = 12.4f; // the world not mapped
    ASSERT_TRUE(frame());
    // The matrix is three rows of four: column 3 holds the camera's position and column 2 its back
    // axis, so m_[2][3] is its z.
    EXPECT_LT(m_[2][3], -metre) << "facing 0 (+z): the camera sits at -z";
    EXPECT_LT(m_[2][2], 0.0f) << "its back axis points to -z, so it looks to +z";
    EXPECT_FLOAT_EQ(fov_, 65.0f);
    EXPECT_FLOAT_EQ(aspect_, 640.0f / 360.0f);
    EXPECT_NEAR(near_, 0.05f * metre, 1e-4f);
    const float behind = m_[2][3];

    scene().feet[2] = 5.0f * metre;
    frame();
    EXPECT_NEAR(m_[2][3], behind + 5.0f * metre, 0.01f) << "a 5 m jump moves the camera at once";
    // The feet are now 6 m from where they began. A camera that followed at once would sit at
    // behind + 6 m, so staying short of that shows the glide.
    scene().feet[2] += metre;
    frame();
    EXPECT_LT(m_[2][3], behind + 6.0f * metre - 0.01f) << "a 1 m step glides";

    // The pivot 0.85 x 1.6 m over the feet; the map hit 1 m from it.
    auto eye_from_pivot = [&] {
        // Gives the camera's distance from the pivot in metres, with the pivot 0.85 x 1.6 = 1.36 m
        // above the feet.
        const float* f = scene().feet;
        const float dx = m_[0][3] - f[0], dy = m_[1][3] - (f[1] + 0.85f * 1.6f * metre), dz = m_[2][3] - f[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz) / metre;
    };
    bw_render_stream_view_reset_for_tests();
    scene().feet[2] = 0.0f;
    frame();
    const float reach = eye_from_pivot();
    // The free reach must be well over 1 m, or a wall at 1 m would not stand between the pivot and
    // the camera.
    ASSERT_GT(reach, 1.2f);
    // wallAt is a share of the tested segment, not a length, so 1 / reach puts the hit 1 m from
    // the pivot. The camera then stops at 1 - 0.25 = 0.75 m, within a single frame and without a
    // glide.
    scene().wallAt = 1.0f / reach;
    frame();
    EXPECT_NEAR(eye_from_pivot(), 0.75f, 0.01f) << "0.25 m before the wall";
    // A wall at 0.5 m would leave 0.5 - 0.25 = 0.25 m, so here the lower limit of 0.45 m decides.
    scene().wallAt = 0.5f / reach;
    frame();
    EXPECT_NEAR(eye_from_pivot(), 0.45f, 0.01f) << "never nearer than 0.45 m to the pivot";
    testing::internal::GetCapturedStdout();
}

// A splitter that only writes down the shares it is asked to split at.
struct NoSplit final : Splitter {
    NoSplit() : Splitter(nullptr) {}
    virtual ~NoSplit() = default;
    // The viewports are left as they are, so a test sees that the layout was handed back only by
    // the recorded share.
    void split(float t) override { shares.push_back(t); }
    std::vector<float> shares;
};

// Two viewports one above the other, the one the game's view leaves off
// switched off.
void twoViewports(int off) {
    scene().count = 2;
    scene().viewports[0].setRect(Rectf(0.0f, 0.0f, 640.0f, 240.0f));
    scene().viewports[1].setRect(Rectf(0.0f, 240.0f, 640.0f, 480.0f));
    // This assignment replaces all the flags, so the viewport is left with kOff alone.
    scene().viewports[off].flags = Viewport::kOff;
}

TEST_F(Stream, TheSecondViewportIsBorrowedAndGivenBack) {
    twoViewports(1);
    NoSplit splitter;
    StreamSection section;
    section.owner = &section;
    section.splitter = &splitter;
    testing::internal::CaptureStdout();
    zbtest::vrfake::advance(1.0 / 90.0);
    bw_render_stream_monitor_view(&section);
    EXPECT_EQ(bw_render_stream_player_viewport(), 0);
    // The lower half covers y 240 to 480. Moved up by 240 and doubled from 240 to 480 high, it
    // fills the whole frame.
    EXPECT_FLOAT_EQ(scene().viewports[1].offset.y, -240.0f) << "stretched over the frame";
    EXPECT_FLOAT_EQ(scene().viewports[1].scale.y, 2.0f);
    EXPECT_FLOAT_EQ(scene().cameras[1].mFieldOfView, 65.0f);
    EXPECT_EQ(bw_render_scene_camera(), &scene().cameras[0]) << "the culling keeps to the player's viewport";

    // The hook answers 1 to skip a viewport and 0 to draw it. The borrowed one is skipped until
    // the next frame, which is why the time is advanced before it is asked again.
    EXPECT_EQ(bw_render_stream_viewport_hook(1, 0), 1) << "not drawn in the frame it was borrowed";
    zbtest::vrfake::advance(1.0 / 90.0);
    bw_render_stream_monitor_view(&section);
    EXPECT_EQ(bw_render_stream_viewport_hook(0, 0), 0) << "the player's viewport is never skipped";
    EXPECT_EQ(bw_render_stream_viewport_hook(1, 0), 0) << "the shoulder's world stage drawn (already held)";
    EXPECT_TRUE(bw_render_coop_target_bound());
    // The call with viewport -1 closes the frame after all viewports. It has to come even when
    // nothing was drawn into the monitor target, since it is what unbinds it.
    EXPECT_EQ(bw_render_stream_viewport_hook(-1, 3), 0);
    EXPECT_FALSE(bw_render_coop_target_bound()) << "unbound after all viewports";

    // With no captain in play the loan ends on the next monitor view call: the player's viewport
    // becomes -1 and the splitter is asked once to lay the screen out again.
    scene().captain = false;
    zbtest::vrfake::advance(1.0 / 90.0);
    bw_render_stream_monitor_view(&section);
    EXPECT_EQ(bw_render_stream_player_viewport(), -1);
    ASSERT_EQ(splitter.shares.size(), 1u) << "the game's own layout again";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR stream] viewport 1 back to the splitter (share 0.50)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[VR stream] the shoulder view: waiting (not in play)\n"), std::string::npos) << out;
}

// The section's hook hands its layout on: in the second captain's view the
// first viewport, which that view leaves off, is the one borrowed.
TEST_F(Stream, TheSectionsHookLendsTheViewportItsOneViewLeavesOff) {
    twoViewports(0);
    NoSplit splitter;
    // The section is a plain int here, so the test holds only while the hook uses its address to
    // tell sections apart and reads no section through it.
    const int section = 0;
    testing::internal::CaptureStdout();
    zbtest::vrfake::advance(1.0 / 90.0);
    bw_render_section_monitor_view(&section, &splitter, 0.0f, 1, 0);
    EXPECT_EQ(bw_render_stream_player_viewport(), 1);
    EXPECT_FLOAT_EQ(scene().viewports[0].scale.y, 2.0f) << "stretched over the frame";
    scene().captain = false;
    zbtest::vrfake::advance(1.0 / 90.0);
    bw_render_section_monitor_view(&section, &splitter, 0.0f, 1, 0);
    EXPECT_EQ(bw_render_stream_player_viewport(), -1);
    ASSERT_EQ(splitter.shares.size(), 1u);
    // The share must be the 0.0 given to the hook, not an even split, or the section's layout
    // would change after a loan.
    EXPECT_FLOAT_EQ(splitter.shares[0], 0.0f) << "split again with the section's share";
    testing::internal::GetCapturedStdout();
}

TEST_F(Stream, HalfRateShowsAPictureUpToThreeFramesOld) {
    testing::internal::CaptureStdout();
    frame();
    to_window_start();
    for (int i = 0; i < 180; ++i) frame(i < 6 ? 2 : 1);
    ASSERT_EQ(bw_render_stream_rate(), 1);
    int drawn = 0;
    // At half rate not every frame is drawn, so the loop runs until the hook has really let one
    // through, four frames at most. The closing call with -1 is made for drawn and undrawn frames
    // alike.
    for (int i = 0; i < 4 && !drawn; ++i) {
        frame();
        if (bw_render_stream_frame().drawThisFrame) drawn = bw_render_stream_viewport_hook(1, 0) == 0;
        bw_render_stream_viewport_hook(-1, 3);
    }
    ASSERT_TRUE(drawn);
    EXPECT_FALSE(bw_render_stream_wants_steady_view(2)) << "this frame's picture";
    // These frames never call the viewport hook, so no new picture is made and the last one ages
    // by one with each frame.
    for (int age = 1; age <= 3; ++age) {
        frame();
        EXPECT_FALSE(bw_render_stream_wants_steady_view(2)) << age << " frames old";
    }
    frame();
    EXPECT_TRUE(bw_render_stream_wants_steady_view(2)) << "4 frames old: the steady view";
    // Mode 1 is the steady view itself and mode 0 the headset mirror, so the age of the shoulder
    // picture matters only in mode 2.
    EXPECT_TRUE(bw_render_stream_wants_steady_view(1));
    EXPECT_FALSE(bw_render_stream_wants_steady_view(0));
    testing::internal::GetCapturedStdout();
}

// The table the fake keyboard hands out. It is shared by the tests in this process, so one that
// presses a key must release it if others run after it.
uint8_t g_keys[SDL_NUM_SCANCODES] = {};
const uint8_t* keys(int* count) {
    *count = SDL_NUM_SCANCODES;
    return g_keys;
}

TEST_F(Stream, FEightCyclesTheWindowModeOncePerPress) {
    pc_host_seams seams = pc_host_default_seams();
    seams.keyboard_state = keys;
    pc_host_set_seams(&seams);
    runtime().settings.streamView = 0;
    testing::internal::CaptureStdout();
    for (int press = 0; press < 3; ++press) {
        g_keys[SDL_SCANCODE_F8] = 1;
        // Five polls with the key down must change the mode once. The poll after the release is
        // needed too: without it the next press would look like the same one still held.
        for (int held = 0; held < 5; ++held) bw_render_window_mode_keys();
        g_keys[SDL_SCANCODE_F8] = 0;
        bw_render_window_mode_keys();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[VR] desktop window: the steady recording view (F8)\n[VR] desktop window: the shoulder view (F8)\n"
              "[VR] desktop window: the headset mirror (F8)\n");
    // Three presses go round the whole cycle, 0 to 1 to 2 and back to 0.
    EXPECT_EQ(runtime().settings.streamView, 0);
}

// The window's side in a child: ZIBBET_VR_TEST_STREAM and the capture
// folder are read once.
class StreamChild : public Stream {
protected:
    void SetUp() override {
        // The skip ends this SetUp before Stream::SetUp, but googletest still calls TearDown, so
        // Stream::TearDown has to work without the set-up.
        if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child of StreamWindow";
        Stream::SetUp();
    }
};

TEST_F(StreamChild, KeysIgnoredUnderTheOverride) {
    pc_host_seams seams = pc_host_default_seams();
    seams.keyboard_state = keys;
    pc_host_set_seams(&seams);
    g_keys[SDL_SCANCODE_F8] = 1;
    bw_render_window_mode_keys();
    // Printed, not checked: the parent knows which override it set and looks for the number in the
    // output.
    std::printf("mode %d\n", bw_render_stream_window_mode());
}

// A scripted shoulder frame: the world stage drawn as a green picture with a
// red square into the monitor target, then the window fed and captured.
TEST_F(StreamChild, ShoulderFrameInTheWindow) {
    runtime().settings.streamView = 0; // the override decides
    pc_gx_screen().drawable_w = zbtest::gl_width();
    pc_gx_screen().drawable_h = zbtest::gl_width() * 3 / 8; // wider than the window: bars above and below
    ASSERT_TRUE(frame());
    // An answer of 0 also means that the monitor target is bound, so the clears below land in it
    // and not in the window.
    ASSERT_EQ(bw_render_stream_viewport_hook(1, 0), 0);
    int32_t w = 0, h = 0;
    bw_render_coop_target_size(&w, &h);
    pc_gl.glDisable(GL_SCISSOR_TEST); // the game's draws set their own scissor
    pc_gl.glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    // glClear keeps to the scissor box, which makes this a centred rectangle a quarter of the
    // picture wide and high, from 3/8 to 5/8. The sample at a quarter of the width therefore stays
    // green.
    pc_gl.glScissor(w / 2 - w / 8, h / 2 - h / 8, w / 4, h / 4);
    pc_gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    // Closes the frame and unbinds the target, so that the window can be drawn and read back next.
    bw_render_stream_viewport_hook(-1, 3);
    ASSERT_TRUE(bw_render_stream_present(true, std::getenv("TEST_CAPTURE_NAME")));
    const zbtest::Picture p = zbtest::gl_read_picture();
    const int ww = p.width, wh = p.height, hp = ww * h / w;
    // More than 8 spare rows give each bar at least 4, so the samples at row 2 and at wh - 3 lie
    // inside the bars.
    ASSERT_LT(hp, wh - 8) << "room for the bars";
    EXPECT_TRUE(p.near(ww / 2, 2, {0, 0, 0})) << "a black bar at the top";
    EXPECT_TRUE(p.near(ww / 2, wh - 3, {0, 0, 0})) << "a black bar at the bottom";
    EXPECT_TRUE(p.near(ww / 4, wh / 2, {0, 255, 0})) << "the picture";
    EXPECT_TRUE(p.near(ww / 2, wh / 2, {255, 0, 0})) << "its middle";
}

zbtest::ChildResult run_child(const char* test, std::map<std::string, std::string> env, const std::string& cwd = {}) {
    zbtest::ChildOptions opt;
    opt.env = std::move(env);
    opt.cwd = cwd;
    // A capture folder set in the caller's own environment would reach the child and make it write
    // there, so it is removed unless the test gives one. The check reads opt.env because env has
    // been moved from.
    if (!opt.env.count("ZIBBET_VR_CAPTURE_DIR")) opt.unset_env.push_back("ZIBBET_VR_CAPTURE_DIR");
    zbtest::ChildResult r = zbtest::run_self(std::string("StreamChild.") + test, opt);
    // An EXPECT, as an ASSERT cannot be used in a function that returns a value; the callers still
    // get the output to search.
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    return r;
}

TEST(StreamWindow, TheTestOverrideHoldsTheMode) {
    // Stream::SetUp sets mode 2, so a printed mode 0 can only come from the override.
    const zbtest::ChildResult r = run_child("KeysIgnoredUnderTheOverride", {{"ZIBBET_VR_TEST_STREAM", "0"}});
    EXPECT_NE(r.out.find("mode 0\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("(F8)"), std::string::npos) << "F8 is ignored: " << r.out;
}

TEST(StreamWindow, TheShoulderFrameIsLetterboxedAndCapturedUnderTheNameRule) {
    zbtest::TempDir dir;
    zbtest::ChildResult r = run_child("ShoulderFrameInTheWindow", {{"ZIBBET_VR_TEST_STREAM", "2"},
                                                                   {"TEST_CAPTURE_NAME", "shot1"},
                                                                   {"ZIBBET_VR_CAPTURE_DIR", dir.path().string()}});
    EXPECT_NE(r.out.find("[VR stream] window: the shoulder view, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[VR stream] capture shot1_shoulder: "), std::string::npos) << r.out;
    const std::string bytes = zbtest::TempDir::read(dir / "shot1_shoulder.ppm");
    EXPECT_EQ(bytes.rfind("P6\n", 0), 0u);

    // A name that is no file name goes through the captures' rule.
    r = run_child("ShoulderFrameInTheWindow", {{"ZIBBET_VR_TEST_STREAM", "2"},
                                               {"TEST_CAPTURE_NAME", "../up"},
                                               {"ZIBBET_VR_CAPTURE_DIR", dir.path().string()}});
    EXPECT_TRUE(std::filesystem::exists(dir / "capture_shoulder.ppm")) << r.out;
    // Used as it stands, "../up" would have put the file in the folder above the captures.
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "up_shoulder.ppm"));

    // A write that fails says so and leaves no file.
    std::filesystem::create_directories(dir / "blocked_shoulder.ppm");
    // The directory just made has the name the capture would get, so the file cannot be written.
    // The child must still exit with 0: a failed capture does not make the present fail.
    r = run_child("ShoulderFrameInTheWindow", {{"ZIBBET_VR_TEST_STREAM", "2"},
                                               {"TEST_CAPTURE_NAME", "blocked"},
                                               {"ZIBBET_VR_CAPTURE_DIR", dir.path().string()}});
    EXPECT_NE(r.out.find("[VR] capture failed: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[VR stream] capture blocked_shoulder"), std::string::npos) << r.out;
}

} // namespace
