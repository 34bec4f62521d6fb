// The wrist radar: the mark list's rules, the projection onto the face, the
// range switch and the fade, a whole tick-and-eye run against a scripted VR
// runtime and fake neighbours, and its program under a real GL context: a
// lookup that lacks an entry point leaves it drawing nothing, and a mark
// drawn into a framebuffer lands where it was projected.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/watch/watch_radar.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

RadarMark markAt(float x, float z, uint8_t kind, uint8_t flags = 0) {
    RadarMark m;
    m.x = x;
    m.z = z;
    m.kind = kind;
    m.flags = flags;
    return m;
}

// Facing -z in a room as big as the world, 10 units round you.
RadarHeading plainHeading() {
    // With a range of 10, each metre is 9 mm on the face: 5 m lands at 0.045 and 8 m at 0.072.
    RadarHeading h;
    h.range = 10;
    return h;
}

TEST(WatchRadarMarks, TheFourteenHundredAndFirstMarkIsDroppedAndCounted) {
    // The list holds its full capacity of marks within itself, so it is static to keep it off the
    // stack.
    static RadarMarks list;
    bw_watch_radar_marks_begin(list, 1, 2);
    // The loop adds one mark more than fits, each with its index as x. Finding kRadarMaxMarks - 1
    // in the last place afterwards shows that the extra one was dropped and did not overwrite it.
    for (int i = 0; i < kRadarMaxMarks + 1; ++i) bw_watch_radar_marks_add(list, markAt(float(i), 0, kRadarPellet));
    EXPECT_EQ(list.count, kRadarMaxMarks);
    EXPECT_EQ(list.dropped, 1);
    EXPECT_EQ(list.marks[kRadarMaxMarks - 1].x, float(kRadarMaxMarks - 1));
    bw_watch_radar_marks_begin(list, 0, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.dropped, 0);
}

TEST(WatchRadarMarks, EnemyTypesLeftOutAndBosses) {
    struct Case {
        int type;
        bool leftOut, boss;
    };
    const Case cases[] = {{0, true, false},   {3, true, false},   {8, true, false},  {16, true, false},
                          {52, true, false},  {100, true, false}, {30, false, true}, {101, false, true},
                          {73, false, true},  {1, false, false},  {2, false, false}, {-1, false, false},
                          {102, false, false}};
    // No type is both left out and a boss. Numbers outside the listed ones, such as -1 and 102,
    // are ordinary enemies, so an unexpected type still shows.
    for (const Case& c : cases) {
        EXPECT_EQ(bw_watch_radar_enemy_left_out(c.type), c.leftOut) << c.type;
        EXPECT_EQ(bw_watch_radar_enemy_is_boss(c.type), c.boss) << c.type;
    }
    // 6 is the last colour passed through; 7 falls back to 0, so a bad value cannot index past the
    // colours.
    EXPECT_EQ(bw_watch_radar_colour_sub(6), 6);
    EXPECT_EQ(bw_watch_radar_colour_sub(7), 0);
}

TEST(WatchRadarMarks, TheDetectorRuleLogsEachChangeOnce) {
    // The log remembers the last state across calls, so it is cleared first or the first change
    // might go unreported.
    bw_watch_radar_forget_treasure_log();
    testing::internal::CaptureStdout();
    // With the first flag off treasures show whatever the others say. With it on the second is
    // needed, and if the third is set the fourth as well. Of the six calls only the second and the
    // fifth change the answer, and the shown state at the start is not reported.
    EXPECT_TRUE(bw_watch_radar_treasures_shown({false, false, false, false}));
    EXPECT_FALSE(bw_watch_radar_treasures_shown({true, false, false, false}));
    EXPECT_FALSE(bw_watch_radar_treasures_shown({true, false, false, false}));
    EXPECT_FALSE(bw_watch_radar_treasures_shown({true, true, true, false}));
    EXPECT_TRUE(bw_watch_radar_treasures_shown({true, true, false, false}));
    EXPECT_TRUE(bw_watch_radar_treasures_shown({true, true, true, true}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR] radar: treasures hidden until the Treasure Sounder (Radar Treasures: With the Detector)\n"
              "[VR] radar: treasures shown - the Treasure Sounder's gauge works (Radar Treasures: With the "
              "Detector)\n");
}

TEST(WatchRadarProjection, MarksNearAndFarOnTheFace) {
    struct Case {
        const char* what;
        RadarMark mark;
        bool drawn, rim;
        float x, y;
    };
    // The rim lies at 0.081, which is 9 m at this range. Past it treasures, plain holes and
    // entered caves are held on the rim at their bearing, while pellets, squad marks and caves
    // never entered are left out. That is why 9.5 m is already too far for a pellet.
    const float rimAt = 0.081f;
    const Case cases[] = {
        {"treasure 15 m ahead", markAt(0, -15, kRadarTreasure), true, true, 0, rimAt},
        {"pellet 9.5 m ahead", markAt(0, -9.5f, kRadarPellet), false, false, 0, 0},
        {"squad 9.5 m right", markAt(9.5f, 0, kRadarSquad), false, false, 0, 0},
        {"cave never entered, far", markAt(0, 15, kRadarHole, kRadarFlagCave), false, false, 0, 0},
        {"cave never entered, 8 m", markAt(0, 8, kRadarHole, kRadarFlagCave), true, false, 0, -0.072f},
        {"cave entered, far", markAt(0, 15, kRadarHole, kRadarFlagCave | kRadarFlagCaveEntered), true, true, 0, -rimAt},
        {"plain hole, far right", markAt(20, 0, kRadarHole), true, true, rimAt, 0},
        {"at your own place", markAt(0, 0, kRadarEnemy), true, false, 0, 0},
        {"Onion 5 m right", markAt(5, 0, kRadarOnion), true, false, 0.045f, 0},
    };
    for (const Case& c : cases) {
        RadarFacePoint p;
        EXPECT_EQ(bw_watch_radar_project(plainHeading(), c.mark, p), c.drawn) << c.what;
        // A mark that is not drawn has no point worth comparing.
        if (!c.drawn) continue;
        EXPECT_EQ(p.rim, c.rim) << c.what;
        EXPECT_NEAR(p.x, c.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.y, c.y, 1e-5f) << c.what;
    }
}

TEST(WatchRadarProjection, TurningTheHeadLeftTurnsTheMarksRight) {
    RadarHeading h = plainHeading();
    // Up on the face is the way the head looks, so with ahead along -x the mark at -z is a quarter
    // turn to the right.
    h.aheadX = -1; // the head turned 90 degrees left: ahead is -x
    h.aheadZ = 0;
    RadarFacePoint p;
    ASSERT_TRUE(bw_watch_radar_project(h, markAt(0, -5, kRadarSquad), p));
    EXPECT_NEAR(p.x, 0.045f, 1e-5f);
    EXPECT_NEAR(p.y, 0, 1e-5f);
    // The room turned a quarter left in the world: the same world mark ahead
    // of the head lies to its left.
    h = plainHeading();
    h.yaw = float(M_PI / 2);
    ASSERT_TRUE(bw_watch_radar_project(h, markAt(0, -5, kRadarSquad), p));
    EXPECT_NEAR(std::fabs(p.x), 0.045f, 1e-5f);
    EXPECT_NEAR(p.y, 0, 1e-5f);
}

TEST(WatchRadarProjection, TheRangeSwitchAndTheFirstLookingFrame) {
    EXPECT_EQ(bw_watch_radar_range_metres(nullptr), 10.0f);
    EXPECT_EQ(bw_watch_radar_range_metres(""), 10.0f);
    // The range is held between 2 and 200 metres, so 1 becomes 2 and 500 becomes 200. Without a
    // setting it is 10.
    EXPECT_EQ(bw_watch_radar_range_metres("1"), 2.0f);
    EXPECT_EQ(bw_watch_radar_range_metres("500"), 200.0f);
    EXPECT_EQ(bw_watch_radar_range_metres("25"), 25.0f);
    // The fade moves toward its target by 1 - exp(-dt / 0.08), so a ninetieth of a second gives
    // about 0.13. One frame of looking is enough to pass 0.03.
    const float first = bw_watch_radar_fade(0, 1, 1.0f / 90);
    EXPECT_NEAR(first, 1 - std::exp(-(1.0f / 90) / 0.08f), 1e-6f);
    EXPECT_NEAR(first, 0.13f, 0.01f);
    EXPECT_GT(first, 0.03f);
    // Fading out is slower, with 0.18 s in place of 0.08: after that time 0.368 is left.
    EXPECT_NEAR(bw_watch_radar_fade(1, 0, 0.18f), std::exp(-1.0f), 1e-6f);
}

// ---- a whole run ------------------------------------------------------------

struct RadarFakes {
    std::vector<RadarMark> marks;
    RadarRead answer = RadarRead::filled;
    // Calls are counted even when the answer is not filled, so a count of zero means the reader
    // was not asked at all.
    int reads = 0;
    int lookCalls = 0;
    bool lastLooking = false;
};
RadarFakes g_radarFakes;

RadarRead fakeRead(RadarMarks& list) {
    ++g_radarFakes.reads;
    // Any other answer returns before the list is touched, which leaves the marks of the last good
    // read in place.
    if (g_radarFakes.answer != RadarRead::filled) return g_radarFakes.answer;
    bw_watch_radar_marks_begin(list, 0, 0);
    for (const RadarMark& m : g_radarFakes.marks) bw_watch_radar_marks_add(list, m);
    return RadarRead::filled;
}
bool fakeLook(int, bool looking) {
    ++g_radarFakes.lookCalls;
    // The looking value is recorded and passed back unchanged, so it is the radar's own reading of
    // the head and wrist poses that decides.
    g_radarFakes.lastLooking = looking;
    return looking;
}
bool notHidden() { return false; }
bool watchOnBack() { return false; }

// Every other name gets its real entry point, so the missing one is the only thing that can stop
// the program.
void* noBlendEquation(const char* name) {
    if (std::string(name) == "glBlendEquation") return nullptr;
    return SDL_GL_GetProcAddress(name);
}
void* noGlAtAll(const char*) { return nullptr; }

class WatchRadarRun : public testing::Test {
protected:
    void SetUp() override {
        zbtest::vrfake::reset();
        bw_watch_radar_forget_for_tests();
        g_radarFakes = RadarFakes{};
        RadarNeighbours n{};
        n.readMarks = fakeRead;
        n.wristLook = fakeLook;
        n.hideHud = notHidden;
        n.watchInside = watchOnBack;
        bw_watch_radar_set_neighbours(&n);
        auto& rt = zbtest::vrfake::runtime();
        rt.mode = 2;
        rt.settings.wristRadar = true;
        rt.mapping.mapped = 1;
        // One world unit is one metre here, so the coordinates given to markAt can be read as
        // metres.
        rt.mapping.unitsPerMetre = 1;
        // The left wrist 0.4 m before the eyes, its inside turned to them:
        // the grip's Y axis points away from the head.
        pcvr::HandState& hand = rt.frame.hands[0];
        hand.connected = true;
        hand.grip.tracked = true;
        // The rows are x, y and z with the position last. The second column, the grip's Y axis, is
        // (0, 0, -1), while the head stands at z 0.4 on the other side.
        hand.grip.pose = {{{1, 0, 0, 0}, {0, 0, 1, -0.1f}, {0, -1, 0, -0.022f}}};
        rt.frame.head.tracked = true;
        rt.frame.head.pose = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0.4f}}};
    }
    void TearDown() override {
        bw_watch_radar_set_neighbours(nullptr);
        // The lookup is put back as well, because the case that draws a mark sets none of its own
        // and needs the real entry points.
        bw_watch_radar_set_gl_lookup(nullptr);
    }
    // One VR tick and both eyes.
    void frame(const float* viewProjection) {
        zbtest::vrfake::advance(1.0 / 90);
        // The radar is advanced once a tick and then drawn once for each eye, in that order.
        bw_watch_radar_frame();
        bw_watch_radar_draw(viewProjection);
        bw_watch_radar_draw(viewProjection);
    }
};

// Scales x and y by 10 and leaves the depth unscaled by distance, so 0.1 m reaches the edge of the
// view and there is no perspective. The matrix is diagonal and reads the same by rows or by
// columns.
constexpr float kFlatView[16] = {10, 0, 0, 0, 0, 10, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

TEST_F(WatchRadarRun, LookingAtTheWristShowsTheFaceAndCountsTheMarks) {
    // The view, its counts and its vertices are worked out on the processor, so they can be
    // checked with no graphics at all.
    bw_watch_radar_set_gl_lookup(noGlAtAll);
    // The pellet at 9.5 m is past the 9 m of the rim and is left out, while the treasure at 40 m
    // is held on it. That leaves three marks, one of them on the rim.
    g_radarFakes.marks = {markAt(0, -5, kRadarSquad), markAt(3, 0, kRadarEnemy), markAt(0, -9.5f, kRadarPellet),
                          markAt(0, -40, kRadarTreasure)};
    testing::internal::CaptureStdout();
    frame(kFlatView);
    const std::string log = testing::internal::GetCapturedStdout();
    const RadarView v = bw_watch_radar_view();
    EXPECT_TRUE(g_radarFakes.lastLooking);
    EXPECT_TRUE(v.shown);
    EXPECT_NEAR(v.alpha, 1 - std::exp(-(1.0f / 90) / 0.08f), 1e-4f);
    EXPECT_EQ(v.total, 3);
    EXPECT_EQ(v.rim, 1);
    EXPECT_EQ(v.perKind[kRadarPellet], 0);
    // The face stands 0.082 m from the grip's -0.022 toward the head.
    EXPECT_NEAR(v.centre.z, 0.06f, 1e-5f);
    EXPECT_NEAR(v.right.x, 1, 1e-5f);
    EXPECT_NEAR(v.up.y, 1, 1e-5f);
    // Each vertex takes twelve numbers, so the size divided by 12 is the count the view has to
    // report.
    EXPECT_EQ(v.vertices, int32_t(bw_watch_radar_vertices().size() / 12));
    EXPECT_NE(log.find("[VR] radar: on the inside of the left hand's wrist (the watch on its back)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[VR] radar: shown, 3 marks (squad 1, other Zibbet 0, enemies 1, Onions 0, ship/pod 0, "
                       "treasures 1, pellets 0, holes/caves 0, geysers 0, captain 0; 1 on the rim), 10 m round you\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[VR] radar: missing glCreateShader\n"), std::string::npos) << log;
}

TEST_F(WatchRadarRun, LookingAwayOrABusyLoaderPastHalfASecondHidesIt) {
    bw_watch_radar_set_gl_lookup(noGlAtAll);
    g_radarFakes.marks = {markAt(0, -5, kRadarSquad)};
    testing::internal::CaptureStdout();
    frame(kFlatView);
    ASSERT_TRUE(bw_watch_radar_view().shown);
    // A busy loader: the list stays in use while younger than half a second.
    g_radarFakes.answer = RadarRead::skipped;
    // Forty frames are 0.44 s, inside the half second; the ten after them make 0.56 s and cross
    // it. Skipped reads do not renew the list's age.
    for (int i = 0; i < 40; ++i) frame(kFlatView);
    EXPECT_TRUE(bw_watch_radar_view().drawn);
    for (int i = 0; i < 10; ++i) frame(kFlatView);
    EXPECT_FALSE(bw_watch_radar_view().drawn);
    EXPECT_FALSE(bw_watch_radar_view().shown);
    // Looking away fades it out.
    g_radarFakes.answer = RadarRead::filled;
    frame(kFlatView);
    ASSERT_TRUE(bw_watch_radar_view().shown);
    zbtest::vrfake::runtime().frame.head.pose.m[2][3] = -0.4f; // the head behind the wrist
    // The loop is bounded so that a radar that does not fade fails the check below and does not
    // hang the run.
    for (int i = 0; i < 60 && bw_watch_radar_view().shown; ++i) frame(kFlatView);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(bw_watch_radar_view().shown);
    EXPECT_FALSE(g_radarFakes.lastLooking);
    EXPECT_NE(log.find("[VR] radar: hidden\n"), std::string::npos) << log;
}

// Builds more than 0.25 s apart start the fade again from nothing. In an
// unpaced run the gap is the play clock's: a starved machine's frames a
// second apart on the clock, a 90th of a second of play each, fade on.
TEST_F(WatchRadarRun, TheGapBetweenBuildsIsThePlayClocksInAnUnpacedRun) {
    struct Case {
        const char* what;
        bool byFrames;
        int framesFaded; // the frames the second build's alpha has faded in over
    };
    const Case cases[] = {{"paced: the headset's second", false, 1}, {"unpaced: a 90th of play", true, 2}};
    bw_watch_radar_set_gl_lookup(noGlAtAll);
    g_radarFakes.marks = {markAt(0, -5, kRadarSquad)};
    for (const Case& c : cases) {
        bw_watch_radar_forget_for_tests();
        // The play clock is switched before any frame of the case, and back again after it because
        // it is shared with other tests.
        pc_os_set_play_clock_for_tests(c.byFrames);
        testing::internal::CaptureStdout();
        for (int i = 0; i < 2; ++i) {
            zbtest::vrfake::advance(1.0);
            // This is set after the advance by a whole second, so the fade steps by the game's
            // ninetieth and only the gap between builds differs.
            zbtest::vrfake::runtime().frame.dt = 1.0f / 90; // the game's step
            pc_os_advance_play_clock(1.0f / 90);
            bw_watch_radar_frame();
            bw_watch_radar_draw(kFlatView);
            bw_watch_radar_draw(kFlatView);
        }
        testing::internal::GetCapturedStdout();
        pc_os_set_play_clock_for_tests(false);
        // Paced, the second on the headset's clock restarts the fade and the second build is at
        // about 0.13. Unpaced, the play clock has moved only a ninetieth, so two frames add up to
        // about 0.24.
        EXPECT_NEAR(bw_watch_radar_view().alpha, 1 - std::exp(-(float(c.framesFaded) / 90) / 0.08f), 1e-4f) << c.what;
    }
}

TEST_F(WatchRadarRun, OutsidePlayTheListIsInvalidAndNothingIsRead) {
    // Mode 4 is not the play mode 2 of SetUp. The reader must not be called there, and the list
    // has to say it is not valid.
    zbtest::vrfake::runtime().mode = 4;
    frame(kFlatView);
    EXPECT_EQ(g_radarFakes.reads, 0);
    EXPECT_FALSE(bw_watch_radar_marks().valid);
    EXPECT_FALSE(bw_watch_radar_view().drawn);
}

// ---- under GL -----------------------------------------------------------------

struct RadarTarget {
    GLuint framebuffer = 0, texture = 0;
    static constexpr int kSize = 200;
    // Needs a current GL context. The new framebuffer stays bound, so everything drawn or read
    // afterwards uses it.
    bool make() {
        auto gen = reinterpret_cast<void(APIENTRY*)(GLsizei, GLuint*)>(SDL_GL_GetProcAddress("glGenFramebuffers"));
        auto bind = reinterpret_cast<void(APIENTRY*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        auto attach = reinterpret_cast<void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint, GLint)>(
            SDL_GL_GetProcAddress("glFramebufferTexture2D"));
        // Returning false here lets the test stop with a clear failure and not call a null
        // pointer.
        if (!gen || !bind || !attach) return false;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gen(1, &framebuffer);
        bind(GL_FRAMEBUFFER, framebuffer);
        attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // With 200 pixels for the 0.2 m that kFlatView shows, a point in metres is at pixel 100 +
        // 1000 times its coordinate.
        glViewport(0, 0, kSize, kSize);
        // Cleared to alpha 0, a pixel nothing was drawn on can be told from the dark face, which
        // is nearly opaque.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
};

TEST_F(WatchRadarRun, AMissingEntryPointIsNamedAndNothingDraws) {
    ASSERT_TRUE(zbtest::gl_context());
    RadarTarget target;
    ASSERT_TRUE(target.make());
    bw_watch_radar_set_gl_lookup(noBlendEquation);
    g_radarFakes.marks = {markAt(0, -5, kRadarSquad)};
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) frame(kFlatView);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[VR] radar: missing glBlendEquation\n"), std::string::npos) << log;
    // Only the entry point that is missing may be named, and the program must not be reported as
    // built without it.
    EXPECT_EQ(log.find("[VR] radar: missing glCreateShader"), std::string::npos) << log;
    EXPECT_EQ(log.find("its program built"), std::string::npos) << log;
    // The face would cover the middle of the view, so alpha 0 there shows that nothing was drawn
    // in any of the three frames.
    const auto centre = zbtest::gl_read_pixel(100, 100);
    EXPECT_EQ(centre[3], 0);
}

TEST_F(WatchRadarRun, ASquadMarkLandsWhereItWasProjected) {
    ASSERT_TRUE(zbtest::gl_context());
    RadarTarget target;
    ASSERT_TRUE(target.make());
    g_radarFakes.marks = {markAt(0, -5, kRadarSquad)};
    testing::internal::CaptureStdout();
    // Sixty frames bring the fade to more than 0.999, so the colours can be compared with their
    // full values. Clearing before each one keeps the earlier, fainter frames from blending into
    // the result.
    for (int i = 0; i < 60; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        frame(kFlatView);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(log.find("[VR] radar: its program built in"), std::string::npos) << log;
    // 5 m ahead of 10 is 45 mm up the face; the view shows 0.1 m a hundred pixels.
    const auto mark = zbtest::gl_read_pixel(100, 145);
    EXPECT_NEAR(mark[0], 0x4C, 6);
    EXPECT_NEAR(mark[1], 0x8C, 6);
    EXPECT_NEAR(mark[2], 0xFF, 6);
    // Between the mark and the centre only the dark face.
    const auto face = zbtest::gl_read_pixel(100, 115);
    // This pixel is 15 mm up from the middle, well short of the mark at 45 mm. Low blue together
    // with high alpha tells the face from both the mark and the empty background.
    EXPECT_LT(face[2], 0x30);
    EXPECT_GT(face[3], 0xE0);
    // The rim's cyan at 88.8 mm.
    const auto rim = zbtest::gl_read_pixel(100 + 89, 100);
    EXPECT_GT(rim[1], 0xB0);
    EXPECT_GT(rim[2], 0xD0);
    EXPECT_LT(rim[0], 0x90);
    // Outside the face nothing.
    EXPECT_EQ(zbtest::gl_read_pixel(2, 2)[3], 0);
}

} // namespace
