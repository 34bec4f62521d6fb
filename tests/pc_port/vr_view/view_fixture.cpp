/*
 * Plays the game's part for the view tests: a scripted world answers the view's callbacks, and a
 * fake clock moves it on frame by frame. The callbacks read the world when they are called, so a
 * case can change it between steps and the next step sees the change. SetUp clears the headset
 * fake, world and view before it installs the callbacks and starts capturing stdout. step() then
 * runs one frame in a fixed order: clock, frame mode, update, camera and, if asked, the room step.
 */
#include "tests/pc_port/vr_view/view_fixture.h"

#include "tests/pc_port/vr_view/switch_run.h"

#include <cmath>

#include "tests/support/child_process.h"

namespace zbtest::vrview {

World& world() {
    static World w;
    return w;
}

namespace {

// The ground is flat but for one step along x; exactly at stepX it is still the lower level.
float groundAt(float x) {
    const World& w = world();
    return w.ground + (x > w.stepX ? w.stepHeight : 0.0f);
}

bool running() { return world().running; }
bool captain(ViewCaptain* out) {
    if (!world().hasCaptain) return false;
    *out = world().captain;
    return true;
}
// Looks only at the centre x and ignores the extent, so low and high are equal even beside the
// step.
bool groundRange(float x, float, float, float, float* low, float* high) {
    if (!world().hasMap) return false;
    *low = *high = groundAt(x);
    return true;
}
// Cuts the segment with two endless planes, the wall at wallX and the roof at roofY. From x 100 to
// 106 with the wall at 105, t is 5/6. The wall's hit comes first even if the roof is nearer.
int segment(const float a[3], const float b[3], float hits[][3], int max) {
    const World& w = world();
    int n = 0;
    if (!w.hasMap) return 0;
    // Strictly below zero: an end lying on the plane is no hit, and the division below cannot be
    // by zero.
    if ((a[0] - w.wallX) * (b[0] - w.wallX) < 0.0f && n < max) {
        const float t = (w.wallX - a[0]) / (b[0] - a[0]);
        for (int i = 0; i < 3; ++i) hits[n][i] = a[i] + (b[i] - a[i]) * t;
        ++n;
    }
    if ((a[1] - w.roofY) * (b[1] - w.roofY) < 0.0f && n < max) {
        const float t = (w.roofY - a[1]) / (b[1] - a[1]);
        for (int i = 0; i < 3; ++i) hits[n][i] = a[i] + (b[i] - a[i]) * t;
        ++n;
    }
    return n;
}
int noPlatforms(const float*, const float*, float (*)[3], int) { return 0; }
bool mapFloor(const float a[3], const float b[3], float* y, float* normalY) {
    // Here touching the ground counts as a hit, unlike in segment(). Each end is compared with the
    // ground under itself, and the height answered is the one under a.
    if (!world().hasMap || !((a[1] - groundAt(a[0])) * (b[1] - groundAt(b[0])) <= 0.0f)) return false;
    *y = groundAt(a[0]);
    *normalY = 1.0f;
    return true;
}
bool mapHeight(float x, float, float* y) {
    *y = groundAt(x);
    return world().hasMap;
}
int enemies(const ViewEnemy** list) {
    World& w = world();
    // Counted so that a case can tell how often the view asks for the list.
    ++w.enemyScans;
    *list = w.enemies.data();
    return static_cast<int>(w.enemies.size());
}
bool cameraHeight(float* h) {
    *h = world().cameraHeight;
    return world().hasCamera;
}
bool copyListener(int camera, const float p[3], const float (*)[4], float* old) {
    World& w = world();
    // The old position has to be read before the loop below overwrites it; a caller that does not
    // want it passes null.
    if (old)
        for (int i = 0; i < 3; ++i) old[i] = w.cameraListener[camera][i];
    for (int i = 0; i < 3; ++i) w.cameraListener[camera][i] = p[i];
    ++w.copies;
    return true;
}
// Only records the push; the captain stays where he is.
void knockBack(float vx, float vz) {
    World& w = world();
    ++w.knockBacks;
    w.knock[0] = vx;
    w.knock[1] = vz;
}
bool placeCaptain(const float p[3], float facing) {
    World& w = world();
    for (int i = 0; i < 3; ++i) w.captain.position[i] = p[i];
    w.captain.facing = facing;
    return true;
}
void addLine(pcvr::Vec3, pcvr::Vec3, uint32_t, float) { ++world().lines; }
bool tabletopOn() { return world().tabletop; }

} // namespace

ViewGame fakeGame() {
    ViewGame t{};
    t.running = running;
    t.captain = captain;
    t.groundRange = groundRange;
    t.mapSegment = segment;
    t.platformSegment = noPlatforms;
    t.mapFloor = mapFloor;
    t.mapHeight = mapHeight;
    t.enemies = enemies;
    t.cameraHeight = cameraHeight;
    t.copyListener = copyListener;
    t.knockBack = knockBack;
    t.placeCaptain = placeCaptain;
    t.addLine = addLine;
    t.tabletopOn = tabletopOn;
    return t;
}

// The rotation is yaw times tilt, with the position in the last column. A heading of a quarter
// turn takes the head's +z axis to world +x; a positive pitch tips that axis down.
pcvr::Mat34 pose(float x, float y, float z, float heading, float pitch) {
    // Heading about y, then pitch about the head's own x axis.
    const float ch = std::cos(heading), sh = std::sin(heading);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float yaw[3][3] = {{ch, 0, sh}, {0, 1, 0}, {-sh, 0, ch}};
    const float tilt[3][3] = {{1, 0, 0}, {0, cp, -sp}, {0, sp, cp}};
    pcvr::Mat34 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = yaw[i][0] * tilt[0][j] + yaw[i][1] * tilt[1][j] + yaw[i][2] * tilt[2][j];
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

void ViewTest::SetUp() {
    zbtest::vrfake::reset();
    world() = World{};
    bw_view_reset_for_tests();
    bw_comfort_reset_for_tests();
    const ViewGame g = fakeGame();
    bw_view_set_game(&g);
    head(0.0f, 1.6f, 0.0f);
    for (auto& hand : frame().hands) {
        hand.connected = true;
        hand.aim.tracked = true;
        hand.grip.tracked = true;
    }
    // A child run of a switch's case prints to its parent instead.
    capturing_ = !is_child();
    // Started last, so the text holds nothing printed by the resets above.
    if (capturing_) testing::internal::CaptureStdout();
}

void ViewTest::TearDown() {
    // The capture must end before the printf below, or the log of a failed case would be swallowed
    // by it.
    if (capturing_) log_ += testing::internal::GetCapturedStdout();
    bw_view_set_game(nullptr);
    bw_view_reset_for_tests();
    if (HasFailure()) std::printf("--- the view's log:\n%s", log_.c_str());
}

// Answers only what was printed since the last call, and keeps it in log_ for TearDown. Reading
// ends a capture, so a new one is started each time.
std::string ViewTest::output() {
    if (!capturing_) return "";
    const std::string now = testing::internal::GetCapturedStdout();
    log_ += now;
    testing::internal::CaptureStdout();
    return now;
}

bool ViewTest::step(double dt, bool roomStep, bool blocked) {
    zbtest::vrfake::advance(dt);
    bw_view_frame_mode(2);
    bw_view_update();
    const float* c = world().captain.position;
    // The camera gets the captain's place from before the room step, so a move made below shows in
    // the next frame.
    const bool answer = bw_view_play_camera(c[0], c[1], c[2], view_, &fovy_, &aspect_, &near_);
    if (roomStep) {
        float vx = 0.0f, vz = 0.0f;
        // The view is asked even when blocked, but the captain then stays put, as if a wall held
        // him.
        if (bw_view_room_step(static_cast<float>(dt), &vx, &vz) && !blocked) {
            world().captain.position[0] += vx * static_cast<float>(dt);
            world().captain.position[2] += vz * static_cast<float>(dt);
        }
    }
    return answer;
}

// Turns the tracked head by the mapping's yaw, scales it to units and adds the origin. With a yaw
// of a quarter turn, a head 1 m along +z lands one metre's units along +x.
void ViewTest::headWorld(float out[3]) {
    const pcvr::WorldMapping& m = mapping();
    const pcvr::Mat34& p = frame().head.pose;
    const float c = std::cos(m.yaw), s = std::sin(m.yaw);
    const float x = p.m[0][3], y = p.m[1][3], z = p.m[2][3];
    out[0] = m.origin.x + (x * c + z * s) * m.unitsPerMetre;
    out[1] = m.origin.y + y * m.unitsPerMetre;
    out[2] = m.origin.z + (-x * s + z * c) * m.unitsPerMetre;
}

std::string runSwitchCase(const std::map<std::string, std::string>& env, const std::function<bool()>& body) {
    // The whole list goes in whatever env holds; it includes each variable that the switch suites
    // set.
    return run_switch_case({"BRIMWATER_TEST_EYE_UNITS",     "BRIMWATER_TEST_TRUE_EYE",   "BRIMWATER_LOG_LISTENER",
                            "BRIMWATER_TEST_GAME_LISTENER", "BRIMWATER_TEST_PEEK_WAITS", "BRIMWATER_LOG_PEEK_RAY",
                            "BRIMWATER_TEST_PEEK_ROOM",     "BRIMWATER_TEST_PEEK_VIEW",  "BRIMWATER_TEST_PEEK_FLICK",
                            "BRIMWATER_LOG_WALL_RAY",       "BRIMWATER_TEST_LEAN_MAX",   "BRIMWATER_TEST_BODY_AT_HEAD",
                            "BRIMWATER_LOG_COMFORT",        "BRIMWATER_TEST_FACE_WALL",  "BRIMWATER_TEST_TABLE",
                            "BRIMWATER_TEST_TABLE_SWITCH",  "BRIMWATER_TEST_TABLE_CLIP", "BRIMWATER_CAVE_LOOK_LOG",
                            "BRIMWATER_CAVE_LOOK_SEEN",     "ZIBBET_VR_SCRIPT",          "ZIBBET_VR_CAVE_LOOK"},
                           env, body);
}

} // namespace zbtest::vrview
