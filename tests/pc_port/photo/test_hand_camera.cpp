/*
 * Plays a scripted headset into the hand camera, frame by frame, and checks its printed lines,
 * haptic pulses and reported state. The fixture puts in calls that read one shared rig; a test
 * moves the fist, grip or trigger in that rig, then runs a step, which advances the clock, calls
 * the hand hook and returns the output. The camera must be taken from its holster before the
 * trigger can fire, and a shot stays pending until the test ends it with bw_photo_finish_shot.
 * Camera state outlives a test, so the fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc_port/photo/hand_camera.h"

namespace {

// The scripted headset the camera reads: the head at 1.6 m looking along -z
// (the body's heading 0), the right hand throwing.
struct CameraRig {
    pcvr::FrameState frame;
    pcvr::WorldMapping mapping;
    bool tabletop = false;
    int writers = 0;
    std::vector<float> pulses; // each pulse's length in seconds
};
// The camera's calls are plain function pointers with no context argument, so they reach the rig
// through this global. They don't check it for null: it must be set for as long as the calls are
// in place.
CameraRig* g_rig = nullptr;

const pcvr::FrameState* rigFrame() { return &g_rig->frame; }
const pcvr::WorldMapping* rigMapping() { return &g_rig->mapping; }
bool rigYes() { return true; }
int32_t rigMode() { return 2; }
bool rigTabletop() { return g_rig->tabletop; }
// Keeps only the length of a pulse; the tests count the entries rather than compare strengths.
void rigHaptic(int, float seconds, float, float) { g_rig->pulses.push_back(seconds); }
int rigWriters() { return g_rig->writers; }
int rigSaved() { return 0; }

const pcvr::Vec3 kHead{0, 1.6f, 0};
const pcvr::Vec3 kHolster{0.17f, 1.34f, 0.2f}; // right of, behind and below the head

class HandCamera : public ::testing::Test {
protected:
    // The rig pointer is set before the calls go in, since these read through it. The fist starts
    // 50 cm behind the holster, well outside the 15 cm reach, so a test has to bring it there
    // itself. The rig is a member and so begins fresh in each test, while the camera's own state
    // needs the explicit reset.
    void SetUp() override {
        g_rig = &rig;
        HandCameraCalls calls{};
        calls.vrActive = rigYes;
        calls.frame = rigFrame;
        calls.mode = rigMode;
        calls.settingOn = rigYes;
        calls.mapping = rigMapping;
        calls.playing = rigYes;
        calls.tabletop = rigTabletop;
        calls.haptic = rigHaptic;
        calls.writersInFlight = rigWriters;
        calls.savedCount = rigSaved;
        bw_photo_set_camera_calls(&calls);
        bw_photo_camera_reset_for_tests();
        rig.frame.frameNumber = 1000;
        rig.mapping.mapped = 1;
        rig.mapping.unitsPerMetre = 10;
        rig.frame.head.tracked = true;
        pcvr::set_column(rig.frame.head.pose, 3, kHead);
        pcvr::HandState& h = rig.frame.hands[1];
        h.connected = true;
        h.grip.tracked = true;
        fistAt(kHolster + pcvr::Vec3{0, 0, 0.5f});
    }
    // The calls come out before the pointer is cleared, so that nothing the camera asks during the
    // reset or later can go through a null rig.
    void TearDown() override {
        bw_photo_set_camera_calls(nullptr);
        bw_photo_camera_reset_for_tests();
        g_rig = nullptr;
    }
    // The fist is 2.2 cm below the grip (the palm frame is the controller's here).
    void fistAt(pcvr::Vec3 p) { pcvr::set_column(rig.frame.hands[1].grip.pose, 3, p + pcvr::Vec3{0, 0.022f, 0}); }
    void grip(bool down) { rig.frame.hands[1].gripButton.down = down; }
    void trigger(float v) { rig.frame.hands[1].trigger = v; }
    // Runs one frame for the right hand and returns what it printed. The default dt is about one
    // frame at 90 Hz; the tests pass 1.0 where the wait between two shutters has to be over, as
    // ages and delays follow frame.time.
    std::string step(double dt = 0.011) {
        rig.frame.frameNumber += 1;
        rig.frame.time += dt;
        testing::internal::CaptureStdout();
        bw_photo_hand_hook(1, 1, false, nullptr);
        return testing::internal::GetCapturedStdout();
    }
    // Grips at the holster, then lets go: the camera stays in the hand after the grip is released.
    // The ASSERT lines leave only this helper, as GoogleTest returns from the function they stand
    // in.
    void takeCamera() {
        fistAt(kHolster);
        grip(true);
        ASSERT_NE(step().find("taken from the shoulder holster"), std::string::npos);
        grip(false);
        step();
        ASSERT_TRUE(bw_photo_hand_holds_camera(1));
    }
    // Writes the whole pose, so the head's position is put back along with the turn. Positive
    // degrees turn the view from -z towards -x, to the left.
    void lookYaw(float degrees) {
        const float a = degrees / pcvr::kRadToDeg;
        pcvr::Mat34& m = rig.frame.head.pose;
        m = {{{std::cos(a), 0, std::sin(a), kHead.x}, {0, 1, 0, kHead.y}, {-std::sin(a), 0, std::cos(a), kHead.z}}};
    }
    // Undoes the matrix of lookYaw: m[0][2] holds the sine and m[0][0] the cosine, so the result
    // carries the same sign and lies within 180 degrees either way.
    float holsterHeadingDegrees() {
        const pcvr::Mat34& m = bw_photo_camera_state().holsterFrame;
        return std::atan2(m.m[0][2], m.m[0][0]) * pcvr::kRadToDeg;
    }
    CameraRig rig;
};

TEST_F(HandCamera, TakesWithin15CmAndHintsBeyond) {
    struct Case {
        float cm;
        const char* expect; // empty: nothing printed
    } cases[] = {
        {14, "taken from the shoulder holster (14.0 cm away"},
        {16, "the right grip is 16.0 cm from the shoulder holster (within 15 cm takes the camera)"},
        {40, ""},
    };
    // The reset is needed because the 14 cm case leaves the camera in the hand. The step with the
    // grip up makes the following one a fresh press, and the release readies the next case. The
    // fist is moved along z alone, so the offset is the whole distance.
    for (const Case& c : cases) {
        bw_photo_camera_reset_for_tests();
        fistAt(kHolster + pcvr::Vec3{0, 0, c.cm / 100});
        step();
        grip(true);
        const std::string out = step();
        grip(false);
        step();
        // An empty expectation is compared with the whole output, because a search for an empty
        // string succeeds in any text.
        if (*c.expect) {
            EXPECT_NE(out.find(c.expect), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "") << c.cm;
        }
    }
}

// Coming within 15 cm ticks once. Going out to 18 cm and back to 14 stays silent, since the tick
// is ready again only past 20 cm; 21 cm readies it without a pulse and the next 14 cm gives the
// second. The grip is never pressed, so no other action mixes into the count.
TEST_F(HandCamera, TheTickPlaysAgainOnlyAfter20Cm) {
    const float path[] = {0.30f, 0.14f, 0.10f, 0.18f, 0.14f, 0.21f, 0.14f};
    const int ticksAfter[] = {0, 1, 1, 1, 1, 1, 2};
    for (size_t i = 0; i < std::size(path); ++i) {
        fistAt(kHolster + pcvr::Vec3{0, 0, path[i]});
        step();
        EXPECT_EQ(int(rig.pulses.size()), ticksAfter[i]) << "at " << path[i];
    }
}

// A pull of 0.6 fires once and holding it adds nothing. Easing to 0.4 isn't enough to fire again,
// as it is still above 0.35; dropping to 0.3 is, so the last 0.6 makes the second photo.
TEST_F(HandCamera, TheTriggerFiresPast055AndAgainAfter035) {
    takeCamera();
    fistAt(kHead + pcvr::Vec3{0.1f, -0.3f, -0.3f}); // in front of the chest, lens away
    const float pulls[] = {0.5f, 0.6f, 0.6f, 0.4f, 0.6f, 0.3f, 0.6f};
    const int shutters[] = {0, 1, 1, 1, 1, 1, 2};
    int count = 0;
    for (size_t i = 0; i < std::size(pulls); ++i) {
        trigger(pulls[i]);
        // A full second a step and an ended shot each time rule out the other refusals, the wait
        // and the pending photo, so the trigger's two thresholds alone decide the count.
        const std::string out = step(1.0);
        bw_photo_finish_shot(true, nullptr);
        if (out.find("the shutter (facing away from you, a 60 deg lens") != std::string::npos) ++count;
        EXPECT_EQ(count, shutters[i]) << "pull " << i << ": " << out;
    }
}

// Meets the three refusals one at a time: a pending photo, too short a wait, and three photos
// being saved. Each pull follows a release to 0, because a trigger that stays down would not ask
// for a photo at all.
TEST_F(HandCamera, ShutterRefusals) {
    takeCamera();
    fistAt(kHead + pcvr::Vec3{0.1f, -0.3f, -0.3f});
    trigger(0.9f);
    step(1.0);
    PendingPhoto p;
    ASSERT_TRUE(bw_photo_pending_shot(&p));
    EXPECT_EQ(p.number, 1);
    // Pending: the next pull is refused for it (the fake numbers the next
    // frames below the photo's target, so it stays pending while the trigger
    // is released and pulled again); then 0.4 s after the shutter.
    rig.frame.frameNumber -= 10;
    trigger(0);
    step(0.1);
    trigger(0.9f);
    EXPECT_NE(step(0.1).find("[VR camera] no photo (the last one is still being taken)"), std::string::npos);
    bw_photo_finish_shot(true, nullptr);
    trigger(0);
    step(0.1);
    trigger(0.9f);
    EXPECT_NE(step(0.1).find("[VR camera] no photo (0.5 s since the last shutter at most)"), std::string::npos);
    rig.writers = 3;
    trigger(0);
    // One second clears the wait after the last shutter, which leaves the busy writers as the
    // reason for the refusal.
    step(1.0);
    trigger(0.9f);
    EXPECT_NE(step(0.1).find("[VR camera] no photo (three photos are still being saved)"), std::string::npos);
}

// The last photo as the posing creatures ask for it: nothing before the
// first, the camera's world pose and lens of a taken one with its age, and
// a photo that failed leaves the one before.
TEST_F(HandCamera, TheLastShotIsTheLastPhotoTaken) {
    pcvr::Mat34 pose;
    float lens = 0, age = -1;
    int32_t id = -1;
    EXPECT_FALSE(bw_photo_last_shot(&pose, &lens, &age, &id));
    takeCamera();
    fistAt(kHead + pcvr::Vec3{0.1f, -0.3f, -0.3f});
    trigger(0.9f);
    step(1.0);
    pcvr::Mat34 held;
    ASSERT_TRUE(bw_photo_camera_in_world(&held, nullptr, nullptr));
    EXPECT_FALSE(bw_photo_last_shot(&pose, &lens, &age, &id)) << "not taken until the capture ends";
    bw_photo_finish_shot(true, nullptr);
    // No time passes between the shutter and the end of the capture, so this single step makes the
    // age 0.25 s. The fist hasn't moved either, so the pose still matches the held one.
    step(0.25);
    ASSERT_TRUE(bw_photo_last_shot(&pose, &lens, &age, &id));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(lens, 60.0f);
    EXPECT_NEAR(age, 0.25f, 1e-4f);
    EXPECT_NEAR(pcvr::position(pose).z, pcvr::position(held).z, 1e-3f);
    trigger(0);
    step(1.0);
    trigger(0.9f);
    step(1.0);
    bw_photo_finish_shot(false, "the world was not drawn");
    // Null outputs are accepted, so a caller can ask for the number alone.
    ASSERT_TRUE(bw_photo_last_shot(nullptr, nullptr, nullptr, &id));
    EXPECT_EQ(id, 1);
}

TEST_F(HandCamera, ASelfieHasTheWideLensFromTheStick) {
    takeCamera();
    // 50 cm in front of the face, the lens (-z) turned back to the eyes.
    pcvr::Mat34& g = rig.frame.hands[1].grip.pose;
    // A half turn about y: x and z change sign, and the lens along -z now faces +z, towards the
    // head. The assignment also clears the position, so fistAt has to come after it.
    g = {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}}};
    fistAt(kHead + pcvr::Vec3{0, -0.075f, -0.5f - 0.035f});
    step();
    trigger(0.9f);
    const std::string out = step(1.0);
    EXPECT_NE(out.find("the shutter (a selfie: turned to you, the stick 1.2 m, a 95 deg lens"), std::string::npos)
        << out;
    PendingPhoto p;
    ASSERT_TRUE(bw_photo_pending_shot(&p));
    EXPECT_EQ(p.lensDegrees, 95.0f);
    pcvr::Mat34 world;
    float lens = 0;
    uint8_t selfie = 0;
    ASSERT_TRUE(bw_photo_camera_in_world(&world, &lens, &selfie));
    EXPECT_EQ(selfie, 1);
    EXPECT_EQ(lens, 95.0f);
    // The camera is about 0.5 m in front of the head, so the end of the stick lies near z (-0.5 -
    // 1.2) x 10 = -17 in the world.
    const pcvr::Vec3 cam = pcvr::position(bw_photo_camera_state().cameraFrame);
    // 1.2 m behind the lens, away from the face, ten units a metre.
    EXPECT_NEAR(pcvr::position(world).z, (cam.z - 1.2f) * 10, 1e-3f);
    // The same camera 5 cm in front of the head is no selfie.
    bw_photo_finish_shot(true, nullptr);
    fistAt(kHead + pcvr::Vec3{0, -0.075f, -0.05f - 0.035f});
    trigger(0);
    step(1.0);
    trigger(0.9f);
    EXPECT_NE(step(1.0).find("facing away from you"), std::string::npos);
}

// The holster ignores a head turn until it has lasted 0.25 s, then follows by at most 4 degrees in
// each 0.01 s step. The first step, at heading 0, gives it a place to stay.
TEST_F(HandCamera, AGlanceKeepsTheHolsterAndATurnMovesIt) {
    step(0.01);
    lookYaw(40);
    for (int i = 0; i < 20; ++i) step(0.01); // 0.2 s
    EXPECT_NEAR(holsterHeadingDegrees(), 0, 1e-3f);
    for (int i = 0; i < 6; ++i) step(0.01); // past 0.25 s
    const float first = holsterHeadingDegrees();
    EXPECT_GT(first, 0.0f);
    // 26 steps make 0.26 s, so at most two of them can have moved the holster, 8 degrees in all.
    EXPECT_LE(first, 4.0f * 2 + 1e-3f);
    float last = first;
    for (int i = 0; i < 20; ++i) {
        step(0.01);
        const float now = holsterHeadingDegrees();
        EXPECT_LE(now - last, 4.0f + 1e-3f);
        last = now;
    }
    // Twenty more steps allow up to 80 degrees, ample for the 40 asked; the upper limit checks
    // that it does not overshoot the head.
    EXPECT_GT(last, 35.0f);
    EXPECT_LE(last, 40.0f);
}

// The shot is deliberately left unfinished, so the one step with the tabletop on has both to put
// the camera away and to drop the pending photo.
TEST_F(HandCamera, TheTabletopPutsTheCameraBackAndStopsThePhoto) {
    takeCamera();
    fistAt(kHead + pcvr::Vec3{0.1f, -0.3f, -0.3f});
    trigger(0.9f);
    step(1.0);
    rig.tabletop = true;
    const std::string out = step();
    EXPECT_NE(out.find("[VR camera] back in its holster (the tabletop is on)"), std::string::npos) << out;
    EXPECT_NE(out.find("[VR camera] photo 1: not taken (play stopped)"), std::string::npos) << out;
    EXPECT_FALSE(bw_photo_hand_holds_camera(1));
    EXPECT_EQ(bw_photo_camera_state().valid, 0);
}

// Only the position is multiplied by ten. The rotation stays unit length, unlike the model matrix,
// which carries the scale in its diagonal.
TEST_F(HandCamera, HeldCameraAtTenUnitsAMetre) {
    takeCamera();
    pcvr::Mat34 world;
    ASSERT_TRUE(bw_photo_camera_in_world(&world, nullptr, nullptr));
    const pcvr::Vec3 cam = pcvr::position(bw_photo_camera_state().cameraFrame);
    EXPECT_NEAR(pcvr::position(world).x, cam.x * 10, 1e-4f);
    EXPECT_NEAR(pcvr::position(world).y, cam.y * 10, 1e-4f);
    EXPECT_NEAR(world.m[0][0], 1.0f, 1e-6f);
}

} // namespace
