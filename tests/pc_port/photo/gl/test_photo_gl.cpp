// The hand camera's GL side on a hidden window against the scripted VR
// runtime: the camera drawn in an eye, a missing entry point, and the photo
// harness (the renderer's two-layer eye arrays filled with known rows, a
// world-pass record with the multiview flag set, the real hooks and the
// real read-back, the writer's file in a temporary photo folder).
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc_port/photo/camera_gl.h"
#include "pc_port/photo/camera_overlays.h"
#include "pc_port/photo/hand_camera.h"
#include "pc_port/photo/live_view.h"
#include "pc_port/photo/photo_capture.h"
#include "pc_port/photo/photo_writer.h"
#include "pc_port/vr_render/eye_pass.h"
#include "tests/pc_port/photo/photo_test_support.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Plays the hand camera through its hooks: the fist takes the camera from the holster, the trigger
// fires the shutter, the next frame's world pass gets the photo's view, and present starts the
// read of the pixels. A later present hands them to a writer thread, whose note then comes back.
// The fixture's helpers perform these steps in that order, and the tests judge the printed lines,
// the pixels and the files. The scripted runtime, the photo module's state and the photo folder
// are shared, so SetUp resets the first two and photo tests empty the folder.
const pcvr::Vec3 kHead{0, 1.6f, 0};
const pcvr::Vec3 kHolster{0.17f, 1.34f, 0.2f};
const pcvr::Vec3 kBeforeTheChest{0.1f, 1.45f, -0.35f};
constexpr int kEye = 64;

bool yes() { return true; }

// The photo folder is chosen once a run: one temporary folder for the
// program, removed when it ends.
const std::filesystem::path& photoFolder() {
    static const zbtest::TempDir folder;
    // A static initialiser runs once, so setenv is called on the first use only. SetUp calls this
    // before it touches the photo code, so the variable is already there.
    static const bool named = setenv("BRIMWATER_PHOTO_DIR", folder.path().c_str(), 1) == 0;
    (void)named;
    return folder.path();
}

// Entry points as the driver gives them, but for one name left out, and a
// fence that never signals.
const char* g_missing = nullptr;
bool g_fenceStuck = false;
// Answers every wait with a timeout, whatever fence it is given, as if the GPU had not finished.
GLenum APIENTRY stuckWait(GLsync, GLbitfield, GLuint64) { return GL_TIMEOUT_EXPIRED; }
void* testLookup(const char* name) {
    // Null is what a driver may give for a function it lacks. With g_missing null, no name is held
    // back.
    if (g_missing && std::strcmp(name, g_missing) == 0) return nullptr;
    if (g_fenceStuck && std::strcmp(name, "glClientWaitSync") == 0) return reinterpret_cast<void*>(&stuckWait);
    return SDL_GL_GetProcAddress(name);
}

class PhotoGlTest : public VrRenderTest {
protected:
    void SetUp() override {
        VrRenderTest::SetUp();
        load_table();
        photoFolder();
        small_eyes(kEye, kEye);
        g_missing = nullptr;
        g_fenceStuck = false;
        // Installed before the GL reset, so later lookups go through testLookup. They happen at
        // first use, which is why a test can still set g_missing after SetUp.
        bw_photo_set_gl_lookup(testLookup);
        bw_photo_gl_reset_for_tests();
        bw_photo_capture_reset_for_tests();
        bw_photo_overlays_reset_for_tests();
        bw_photo_live_view_reset_for_tests();
        HandCameraCalls calls{};
        calls.playing = yes;
        bw_photo_set_camera_calls(&calls);
        bw_photo_camera_reset_for_tests();
        zbtest::vrfake::Runtime& r = zbtest::vrfake::runtime();
        r.settings.handCamera = true;
        r.mapping.mapped = 1;
        r.mapping.unitsPerMetre = 10;
        r.mapping.origin = {0, 0, 0};
        r.frame.head.tracked = true;
        r.frame.head.pose = pcvr::kIdentity34;
        pcvr::set_column(r.frame.head.pose, 3, kHead);
        pcvr::HandState& h = r.frame.hands[1];
        h.connected = true;
        h.grip.tracked = true;
        h.grip.pose = pcvr::kIdentity34;
        // Half a metre from the holster, so nothing is within the hand's grasp until holdCameraOut
        // moves it.
        fistAt(kHolster + pcvr::Vec3{0, 0, 0.5f});
    }
    void TearDown() override {
        // The writers must finish before the notes are emptied, or a late one could leave its note
        // for the next test.
        bw_photo_wait_for_writers();
        while (bw_photo_pop_note(nullptr)) {}
        bw_photo_set_camera_calls(nullptr);
        bw_photo_camera_reset_for_tests();
        bw_photo_set_gl_lookup(nullptr);
        bw_photo_gl_reset_for_tests();
        VrRenderTest::TearDown();
    }
    static void fistAt(pcvr::Vec3 p) {
        // The camera code takes the fist to be 2.2 cm below the grip pose. Adding that here lets
        // callers name the point where the fist should be.
        pcvr::set_column(zbtest::vrfake::runtime().frame.hands[1].grip.pose, 3, p + pcvr::Vec3{0, 0.022f, 0});
    }
    static pcvr::HandState& hand() { return zbtest::vrfake::runtime().frame.hands[1]; }
    // One headset frame of the hand play: the camera's per-hand hook.
    static std::string frame() {
        // One frame at 90 a second, so 54 calls pass 0.6 s. The function captures stdout itself,
        // and googletest allows one such capture at a time, so it must not be called while a test
        // is capturing.
        zbtest::vrfake::advance(1.0 / 90);
        testing::internal::CaptureStdout();
        bw_photo_hand_hook(1, 1, false, nullptr);
        return testing::internal::GetCapturedStdout();
    }
    // ASSERT macros return from the function they stand in, which must be void. Callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE, or they would go on without a camera in the hand.
    static void holdCameraOut() {
        // The hand is seen away from the holster with the grip open first, so the next frame has
        // both the arrival and the press.
        frame();
        fistAt(kHolster);
        // One frame of grip is enough: the camera stays in the hand after the release, as the last
        // assertion checks.
        hand().gripButton.down = 1;
        ASSERT_NE(frame().find("taken from the shoulder holster"), std::string::npos);
        hand().gripButton.down = 0;
        fistAt(kBeforeTheChest);
        frame();
        ASSERT_TRUE(bw_photo_hand_holds_camera(1));
    }
    static void shutter() {
        hand().trigger = 0.9f;
        ASSERT_NE(frame().find("the shutter"), std::string::npos);
        // Let go again so that the next call is a new press. Two shutters need half a second
        // between them.
        hand().trigger = 0;
    }
    // The world pass record of the frame, as the begin hook fills it.
    static VrWorldPass pass(bool multiview) {
        VrWorldPass p;
        EXPECT_TRUE(bw_render_fill_world_pass(&p));
        // The flag is forced, so a test chooses the path whatever the GL it runs on offers.
        p.multiview = multiview ? 1 : 0;
        return p;
    }
    // Layer 0 of the eye arrays: row y coloured (y, 255 - y, 7), the world
    // drawn everywhere (depth 0.5); layer 1 plain blue. (Without multiview
    // the renderer's own layer targets both show layer 0.)
    static void fillEyeLayers() {
        ASSERT_TRUE(bw_render_ensure_eye_targets());
        const EyeTargets& t = bw_render_targets();
        VrGlEntryPoints& gl = bw_render_gl();
        GLuint fb = 0;
        gl.glGenFramebuffers(1, &fb);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fb);
        for (int layer = 1; layer >= 0; --layer) {
            gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, t.colourArray, 0, layer);
            gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, t.depthArray, 0, layer);
            ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
            gl.glViewport(0, 0, t.width, t.height);
            gl.glDepthMask(GL_TRUE);
            gl.glClearDepth(0.5);
            gl.glClearColor(0, 0, 1, 1);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (layer == 1) continue;
            // glClear ignores the viewport but obeys the scissor, so a box one row high paints one
            // row at a time.
            gl.glEnable(GL_SCISSOR_TEST);
            for (int y = 0; y < t.height; ++y) {
                gl.glScissor(0, y, t.width, 1);
                // Dividing by 255 makes an 8-bit target read back the row number: row 47 becomes
                // (47, 208, 7). A shifted, flipped or repeated row therefore shows in its colour.
                gl.glClearColor(float(y) / 255.0f, float(255 - y) / 255.0f, 7.0f / 255.0f, 1);
                gl.glClear(GL_COLOR_BUFFER_BIT);
            }
            // Left on, it would confine later clears to the last row.
            gl.glDisable(GL_SCISSOR_TEST);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &fb);
    }
    // The frame after the shutter, its world pass opened with multiview and
    // the photo's hook run; stdout is being captured on return.
    static void photoFrame(VrWorldPass& p) {
        // Emptied first so that files() afterwards counts this photo alone.
        emptyFolder();
        fillEyeLayers();
        ASSERT_NO_FATAL_FAILURE(holdCameraOut());
        ASSERT_NO_FATAL_FAILURE(shutter());
        // The shutter's photo belongs to the following frame, so time moves on once before the
        // world pass is filled and hooked.
        frame();
        p = pass(true);
        // Left open for the caller, who must end it before calling frame() or shutter(), since
        // both capture stdout themselves.
        testing::internal::CaptureStdout();
        bw_photo_world_pass_hook(&p);
    }
    // The result is 1 in a photo's frame, when the eye pictures are kept from the headset, and 0
    // in an ordinary one.
    static int32_t present(bool stereo) {
        const EyeTargets& t = bw_render_targets();
        return bw_photo_present_hook(stereo, t.colourArray, t.depthArray, t.width, t.height, true);
    }
    static std::vector<std::filesystem::path> files() {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(photoFolder())) out.push_back(e.path());
        return out;
    }
    static void emptyFolder() {
        // files() gives a finished list, so nothing is removed from a folder that is still being
        // walked.
        for (const auto& p : files()) std::filesystem::remove(p);
    }
};

int redPixels(const zbtest::Picture& p) {
    int red = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        if (p.rgb[i] > 90 && p.rgb[i] > 2 * p.rgb[i + 1] && p.rgb[i] > 2 * p.rgb[i + 2]) ++red;
    return red;
}

// The eye's world view into the window, the camera drawn over black.
zbtest::Picture drawEye() {
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glViewport(0, 0, zbtest::gl_width(), zbtest::gl_height());
    gl.glClearColor(0, 0, 0, 1);
    gl.glClearDepth(1.0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float vp[16];
    bw_render_eye_view_projection(0, true, 0, vp);
    bw_photo_draw_eye_overlays(0, vp);
    return zbtest::gl_read_picture();
}

TEST_F(PhotoGlTest, TheHeldCameraShowsItsRedBodyInTheEye) {
    ASSERT_NO_FATAL_FAILURE(holdCameraOut());
    // The programs and the mesh are built at the first draw, so their ready lines fall inside this
    // capture.
    testing::internal::CaptureStdout();
    const zbtest::Picture p = drawEye();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR photo] the hand camera's programs ready ("), std::string::npos) << out;
    EXPECT_NE(out.find("[VR photo] hand camera ready (3575 vertices, 6336 triangles)\n"), std::string::npos) << out;
    // A 64 x 64 eye: the body, 10 cm wide at 35 cm, is some nine pixels
    // across, its red rim round the dark bezel.
    EXPECT_GT(redPixels(p), 5);
}

TEST_F(PhotoGlTest, OneMissingEntryPointDrawsNoCameraAndSaysSoOnce) {
    // The drawing of the body needs no fence, yet one absent name switches the whole camera off.
    // Comparing the full output of two draws shows that the line is printed once.
    g_missing = "glFenceSync";
    ASSERT_NO_FATAL_FAILURE(holdCameraOut());
    testing::internal::CaptureStdout();
    const zbtest::Picture first = drawEye();
    const zbtest::Picture second = drawEye();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[VR photo] a GL entry point is missing: no hand camera pictures\n");
    EXPECT_EQ(redPixels(first), 0);
    EXPECT_EQ(redPixels(second), 0);
    EXPECT_FALSE(bw_photo_lazy_build());
    EXPECT_FALSE(bw_photo_viewfinder_target());
}

TEST_F(PhotoGlTest, ANewViewfinderReadsOpaqueBlack) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(bw_photo_viewfinder_target());
    testing::internal::GetCapturedStdout();
    const ViewfinderTarget& v = bw_photo_viewfinder();
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, v.framebuffer);
    // Starts at 1 so that a read which wrote nothing could not pass for black.
    uint8_t px[4] = {1, 1, 1, 1};
    gl.glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
}

TEST_F(PhotoGlTest, WithoutMultiviewThePhotoIsNotTaken) {
    ASSERT_NO_FATAL_FAILURE(holdCameraOut());
    for (int photo = 1; photo <= 2; ++photo) {
        ASSERT_NO_FATAL_FAILURE(shutter());
        const std::string beforePass = frame();
        VrWorldPass p = pass(false);
        testing::internal::CaptureStdout();
        bw_photo_world_pass_hook(&p);
        const std::string out = testing::internal::GetCapturedStdout();
        // Each photo reports that it was not taken, while the reason about the headset's GL comes
        // with the first alone.
        const std::string notTaken = "[VR camera] photo " + std::to_string(photo) + ": not taken (no multiview)\n";
        const std::string once = "[VR photo] the headset's GL draws the world once (no multiview): no photos\n";
        EXPECT_EQ(out, (photo == 1 ? once : std::string()) + notTaken) << beforePass;
        for (int i = 0; i < 50; ++i) frame(); // past the half second between shutters
    }
}

TEST_F(PhotoGlTest, TheHarnessPhotoIsLayerZerosBottomRowsReadOnce) {
    VrWorldPass p;
    ASSERT_NO_FATAL_FAILURE(photoFrame(p));
    // The frame is presented twice. Both calls must report a photo frame, but the pixels are read
    // once, which the count of taken lines below proves.
    const int32_t first = present(true);
    const int32_t second = present(true);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_NE(out.find("[VR photo] photo 1: 64x48, 60 deg high, from the lens at ("), std::string::npos) << out;
    EXPECT_NE(out.find("your captain left out\n"), std::string::npos) << out;
    // The photo's view 0: the bottom 48 rows of the eye at full width, no near fade.
    EXPECT_NEAR(p.eyeTangents[0][2], -0.57735f, 1e-5f);
    // The photo is 60 degrees high, so its 48 rows span twice tan 30, or 1.1547. The whole eye of
    // 64 rows needs 1.1547 x 64 / 48 = 1.5396; starting at -0.57735 that puts the top edge at
    // 0.96225 and leaves the photo in the bottom rows.
    EXPECT_NEAR(p.eyeTangents[0][3], 2 * 0.57735f * 64 / 48 - 0.57735f, 1e-5f);
    EXPECT_EQ(p.nearFadeStart, 0.0f);
    EXPECT_EQ(p.nearFadeEnd, 0.0f);
    // Each hit moves the search on by one character, so the loop counts occurrences instead of
    // finding the same one for ever.
    size_t taken = 0, at = 0;
    while ((at = out.find("photo 1: taken (a normal photo; ", at)) != std::string::npos) ++taken, ++at;
    EXPECT_EQ(taken, 1u) << out;
    // The read is collected by a later present (here the second call of the
    // same frame already finds it done): the writer gets it bottom-up.
    bw_render_gl().glFinish();
    frame();
    testing::internal::CaptureStdout();
    // Not a photo frame any more, hence 0; the finished read is collected even without a stereo
    // picture.
    EXPECT_EQ(present(false), 0);
    // The file is written on another thread and may not be there until this returns.
    bw_photo_wait_for_writers();
    out += testing::internal::GetCapturedStdout();
    size_t handed = 0;
    at = 0;
    while ((at = out.find("[VR photo] photo 1: handed to its writer in ", at)) != std::string::npos) ++handed, ++at;
    EXPECT_EQ(handed, 1u) << out;
    const std::vector<std::filesystem::path> written = files();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].extension(), ".png");
    std::ifstream in(written[0], std::ios::binary);
    // The extra parentheses keep the compiler from reading the line as a function declaration.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> chunks;
    for (const zbtest::PngChunk& c : zbtest::pngChunks(file)) chunks.push_back(c.type);
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"}));
    int w = 0, h = 0, n = 0;
    // The 3 asks for RGB whatever the file holds; n receives the file's own channel count. The
    // pixels belong to the test until stbi_image_free.
    stbi_uc* rgb = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 3);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    for (int r = 0; r < h; ++r) {
        // GL rows count from the bottom and PNG rows from the top: r = 0 gives row 47, expected as
        // (47, 208, 7), and r = 47 gives row 0.
        const int glRow = h - 1 - r; // the file's top row is the eye's row 47
        const stbi_uc* px = rgb + size_t(r) * size_t(w) * 3 + 10 * 3;
        EXPECT_NEAR(px[0], glRow, 1) << r;
        EXPECT_NEAR(px[1], 255 - glRow, 1) << r;
        EXPECT_NEAR(px[2], 7, 1) << r;
    }
    stbi_image_free(rgb);
    // The note card comes back for the headset.
    frame();
    testing::internal::CaptureStdout();
    present(false);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR photo] note: \"Photo saved\" / \"BRIMWATER_PHOTO_DIR\" / \"brimwater2_"), std::string::npos)
        << out;
    pcvr::Mat34 pose;
    float age = -1;
    int32_t number = 0;
    EXPECT_TRUE(bw_photo_last_photo(&pose, nullptr, &age, &number));
    EXPECT_EQ(number, 1);
    // Two frame() calls have passed since the photo's own frame, at 1/90 s each, about 0.022 s.
    EXPECT_NEAR(age, 2.0f / 90, 1e-4f);
    emptyFolder();
}

TEST_F(PhotoGlTest, AFenceThatNeverSignalsIsDroppedAfterTwoSeconds) {
    g_fenceStuck = true;
    VrWorldPass p;
    ASSERT_NO_FATAL_FAILURE(photoFrame(p));
    present(true);
    // 1.9 s is still inside the wait, and 0.2 s more makes 2.1 s, past the limit. The clock is
    // moved directly because frame() would start a second capture.
    zbtest::vrfake::advance(1.9);
    present(false);
    const std::string early = testing::internal::GetCapturedStdout();
    EXPECT_EQ(early.find("never came back"), std::string::npos) << early;
    testing::internal::CaptureStdout();
    zbtest::vrfake::advance(0.2);
    present(false);
    const std::string late = testing::internal::GetCapturedStdout();
    EXPECT_EQ(late, "[VR photo] photo 1: its pixels never came back\n");
    bw_photo_wait_for_writers();
    // Without pixels no writer gets any work, so the folder stays empty.
    EXPECT_TRUE(files().empty());
}

TEST_F(PhotoGlTest, APhotoFrameWithoutAHeadsetWorldIsNotTakenAndStillKeepsTheEyes) {
    VrWorldPass p;
    ASSERT_NO_FATAL_FAILURE(photoFrame(p));
    // The photo's view has already replaced the left eye's in this frame, so the result must be 1
    // even though no photo comes of it.
    EXPECT_EQ(present(false), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR camera] photo 1: not taken ()\n"), std::string::npos) << out;
    // The outputs are optional, and a photo that was not taken does not count as the last one.
    EXPECT_FALSE(bw_photo_last_photo(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(PhotoGlTest, TwoPhotosWithinASecondGlowOnce) {
    VrWorldPass p;
    ASSERT_NO_FATAL_FAILURE(photoFrame(p));
    present(true);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("a glow after\n"), std::string::npos) << out;
    // With the shutter frame and the one after it, the second photo comes 56 frames later, about
    // 0.62 s: enough for another shutter, too soon for another glow.
    for (int i = 0; i < 54; ++i) frame(); // 0.6 s: past the half second between shutters
    ASSERT_NO_FATAL_FAILURE(shutter());
    frame();
    p = pass(true);
    testing::internal::CaptureStdout();
    bw_photo_world_pass_hook(&p);
    present(true);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("photo 2: taken (a normal photo; "), std::string::npos) << out;
    EXPECT_NE(out.find("a glow after (none: one glow a second)\n"), std::string::npos) << out;
}

TEST_F(PhotoGlTest, TheLiveViewDrawsOnceAFrameAndReportsAtOnce) {
    fillEyeLayers();
    ASSERT_NO_FATAL_FAILURE(holdCameraOut());
    testing::internal::CaptureStdout();
    EXPECT_EQ(present(true), 0);
    // The second present of the same frame must not draw again, so the report below still counts
    // one frame.
    EXPECT_EQ(present(true), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // The eye is 64 pixels wide and high, and 64 / 4 = 16 cells each way.
    const std::string line = "[VR photo] viewfinder: live, 16x16 cells of 4 px over the left eye, ";
    size_t lines = 0, at = 0;
    while ((at = out.find(line, at)) != std::string::npos) ++lines, ++at;
    EXPECT_EQ(lines, 1u) << out;
    EXPECT_NE(out.find(" ms cpu a frame (1 frames)\n"), std::string::npos) << out;
    EXPECT_TRUE(bw_photo_viewfinder().live);
    // The screen turned away from the head: no live view, no line.
    pcvr::Mat34& grip = hand().grip.pose;
    // Negating the x and z axes together is a half turn about the vertical. Negating one alone
    // would mirror the pose.
    grip.m[0][0] = -1;
    grip.m[2][2] = -1;
    frame();
    testing::internal::CaptureStdout();
    present(true);
    zbtest::vrfake::advance(5.0);
    // The hook is called directly, since frame() would capture stdout a second time.
    bw_photo_hand_hook(1, 1, false, nullptr);
    present(true);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("viewfinder: live"), std::string::npos) << out;
}

// A note card shown now, its picture a real texture of the note's size.
void showNote() {
    VrGlEntryPoints& gl = bw_render_gl();
    static GLuint texture = 0;
    // The name is made once and used again by later calls.
    if (!texture) gl.glGenTextures(1, &texture);
    bw_photo_overlays_note_shown(texture, 720, 204, zbtest::vrfake::runtime().frame.time);
}

void lookYaw(float degrees) {
    const float a = degrees / pcvr::kRadToDeg;
    // A turn about the vertical with the head kept in place. Forward, -z, becomes (-sin a, 0, -cos
    // a), so a positive angle looks to the left.
    zbtest::vrfake::runtime().frame.head.pose = {
        {{std::cos(a), 0, std::sin(a), kHead.x}, {0, 1, 0, kHead.y}, {-std::sin(a), 0, std::cos(a), kHead.z}}};
}

float cardYawDegrees() {
    const pcvr::Vec3 c = pcvr::position(bw_photo_overlays_card().frame) - kHead;
    // Undoes lookYaw: a card straight ahead of a head turned by 20 degrees gives 20, with the same
    // sign.
    return std::atan2(-c.x, -c.z) * pcvr::kRadToDeg;
}

TEST_F(PhotoGlTest, TheFloatingCardStaysForASmallTurnAndFollowsALargerOne) {
    showNote();
    // Twenty frames, about 0.22 s, are enough for the card to reach full opacity.
    for (int i = 0; i < 20; ++i) {
        frame();
        drawEye();
    }
    const NoteCardPlacement card = bw_photo_overlays_card();
    EXPECT_NEAR(card.halfWidth, 0.15f, 1e-6f);
    // The height follows the note's own shape: 0.15 x 204 / 720 = 0.0425 m.
    EXPECT_NEAR(card.halfHeight, 0.15f * 204 / 720, 1e-6f);
    EXPECT_NEAR(card.alpha, 1.0f, 1e-6f);
    EXPECT_NEAR(pcvr::position(card.frame).y, kHead.y - 0.3f, 1e-5f);
    EXPECT_NEAR(cardYawDegrees(), 0, 1e-3f);
    // 20 degrees is a small enough turn for the card to stay where it was; 30 degrees sets it
    // moving.
    lookYaw(20);
    for (int i = 0; i < 20; ++i) {
        frame();
        drawEye();
    }
    EXPECT_NEAR(cardYawDegrees(), 0, 1e-3f);
    lookYaw(30);
    frame();
    drawEye();
    const float firstStep = cardYawDegrees();
    // The card closes the gap exponentially with a time constant of 0.12 s. One frame gives 1 -
    // exp(-0.0926) = 0.088 of the way, about 2.65 degrees.
    EXPECT_NEAR(firstStep, 30 * (1 - std::exp(-1.0 / 90 / 0.12)), 0.05f);
    for (int i = 0; i < 60; ++i) {
        frame();
        drawEye();
    }
    // Easing alone would reach about 29.9 degrees after 61 frames. The bounds let the card come to
    // rest a little short but not swing past the head.
    EXPECT_GT(cardYawDegrees(), 26.0f);
    EXPECT_LE(cardYawDegrees(), 30.0f);
}

TEST_F(PhotoGlTest, TheHeldCardFloatsAboveTheCamera) {
    ASSERT_NO_FATAL_FAILURE(holdCameraOut());
    showNote();
    frame();
    drawEye();
    const NoteCardPlacement card = bw_photo_overlays_card();
    EXPECT_NEAR(2 * card.halfWidth, 0.26f, 1e-6f);
    // 0.26 x 204 / 720 = 0.0737 m, the same shape as the floating card at a smaller width.
    EXPECT_NEAR(2 * card.halfHeight, 0.0737f, 1e-4f);
    const pcvr::Vec3 above = pcvr::position(card.frame) - pcvr::position(bw_photo_camera_state().cameraFrame);
    // With half its height, 0.037 m, taken off, the card's lower edge is about 6.5 cm above the
    // camera's origin.
    EXPECT_NEAR(above.y, 0.102f, 1e-3f);
    EXPECT_NEAR(above.x, 0, 1e-6f);
}

TEST_F(PhotoGlTest, TheRoomViewProjectionOfAnEye) {
    zbtest::vrfake::Runtime& r = zbtest::vrfake::runtime();
    r.frame.head.pose = pcvr::kIdentity34;
    pcvr::set_column(r.frame.head.pose, 3, {1, 2, 3});
    r.frame.eyes[0].eyeToHead = pcvr::kIdentity34;
    // The eye's offset adds to the head's position: 1 + 0.03 = 1.03, which returns as -1.03 in the
    // first row.
    pcvr::set_column(r.frame.eyes[0].eyeToHead, 3, {0.03f, 0, 0});
    float m[16];
    bw_photo_eye_view_projection(0, m);
    // Stored by rows, with the translation at the end of each. The last row gives w = 3 - z, the
    // distance ahead of the eye. The third row fits a near plane of 0.05 and a far plane of 100: 3
    // x 1.001 - 0.10005 = 2.90295.
    const float want[16] = {1, 0, 0, -1.03f, 0, 1, 0, -2, 0, 0, -1.001f, 2.90295f, 0, 0, -1, 3};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], want[i], 1e-4f) << i;
}

} // namespace
