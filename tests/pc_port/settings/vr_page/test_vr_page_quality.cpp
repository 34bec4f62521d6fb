// The headset page's quality auto, eye sizes and setting queries on a
// scripted frame source: refresh rate, recommended eye, streaming and GPU
// time are the test's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc_port/settings/vr_pages/vr_page_quality.h"
#include "pc_port/vr/pcvr.h"

namespace {

// What the scripted calls answer. The defaults are a 90 Hz headset, so an 11.1 ms frame, that is
// not streamed and has an idle GPU.
struct QualityScript {
    bool active = true;
    float refresh = 90.0f;
    std::uint32_t eyeW = 2000, eyeH = 2000;
    bool streamed = false;
    float gpuMs = 0.0f;
    int restarts = 0;
};
// The lambdas below capture nothing and read this object at each call, so a test can change a
// value after the calls are set.
QualityScript g_quality;

VrPageQualityCalls scripted_quality() {
    VrPageQualityCalls c{};
    c.vrActive = [] { return g_quality.active; };
    c.refreshHz = [] { return g_quality.refresh; };
    c.recommendedEye = [](std::uint32_t* w, std::uint32_t* h) {
        *w = g_quality.eyeW;
        *h = g_quality.eyeH;
    };
    c.streamed = [] { return g_quality.streamed; };
    c.gpuFrameMs = [] { return g_quality.gpuMs; };
    // Only counts, so that a test can tell how many times the auto asked for new timing.
    c.restartGpuTiming = [] { ++g_quality.restarts; };
    return c;
}

class VrPageQuality : public testing::Test {
protected:
    void SetUp() override {
        // The switches are cleared before the reset at the end, since it is the reset that makes a
        // changed switch count.
        for (const char* name : {"ZIBBET_VR_TEST_QUALITY", "BRIMWATER_SKIP_HOLD", "BRIMWATER_RADAR_TREASURES"})
            ::unsetenv(name);
        g_quality = QualityScript{};
        const VrPageQualityCalls c = scripted_quality();
        vr_page_set_quality_calls(&c);
        *bw_vr_settings() = pcvr::VrSettings{};
        vr_page_quality_reset();
    }
    // Puts back default settings and clears the switches, again before the reset, so that nothing
    // carries over into tests that run later.
    void TearDown() override {
        vr_page_set_quality_calls(nullptr);
        *bw_vr_settings() = pcvr::VrSettings{};
        for (const char* name : {"ZIBBET_VR_TEST_QUALITY", "BRIMWATER_SKIP_HOLD", "BRIMWATER_RADAR_TREASURES"})
            ::unsetenv(name);
        vr_page_quality_reset();
    }
    // Runs the auto step at 90 Hz from `from` for `seconds`; returns the time reached.
    double run(double from, double seconds, float dt = 1.0f / 90.0f) {
        double t = from;
        for (; t < from + seconds; t += dt) vr_page_quality_step(t, dt);
        return t;
    }
};

} // namespace

TEST_F(VrPageQuality, AutoStepsDownOnAFullGpuAndWaitsASecond) {
    bw_vr_settings()->quality = 0;
    // The limit is 0.85 x 11.1 = 9.4 ms, so one step at 10 ms is enough to go down a level.
    g_quality.gpuMs = 10.0f; // over 0.85 of an 11.1 ms frame
    testing::internal::CaptureStdout();
    vr_page_quality_step(0.0, 1.0f / 90.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vr_page_quality_state().level, 1);
    EXPECT_FLOAT_EQ(vr_page_quality_factor(), 0.9f);
    EXPECT_DOUBLE_EQ(vr_page_quality_state().nextDecision, 1.0);
    // Times taken with the larger eyes say nothing about the new size, so a level change starts
    // the timing over.
    EXPECT_EQ(g_quality.restarts, 1);
    EXPECT_EQ(log,
              "[VR quality] Auto (eyes at 100% of their size)\n"
              "[VR quality] Auto, the GPU full: eyes at 90% of their size (GPU 10.0 ms of a 11.1 ms frame)\n");
    // Ends at about 0.91 s, before nextDecision at 1.0; the GPU is still too full, and only the
    // wait keeps the level.
    run(1.0 / 90.0, 0.9);
    EXPECT_EQ(vr_page_quality_state().level, 1) << "no decision within the second";
}

TEST_F(VrPageQuality, RoomForThreeSecondsStepsUpAndTheLowestLevelStays) {
    bw_vr_settings()->quality = 0;
    vr_page_quality_state().level = 2;
    // 5 of 11.1 ms is 0.45 of the frame, which counts as room.
    g_quality.gpuMs = 5.0f;
    testing::internal::CaptureStdout();
    // One second passes first and three seconds of room follow, so the step up is due at about 4.0
    // s: not yet at 3.5 s, done by 4.2 s.
    double t = run(0.0, 3.5);
    EXPECT_EQ(vr_page_quality_state().level, 2) << "the room period starts after the first full second";
    t = run(t, 0.7);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vr_page_quality_state().level, 1);
    EXPECT_NE(log.find("[VR quality] Auto, room: eyes at 90% of their size (GPU 5.0 ms of a 11.1 ms frame)\n"),
              std::string::npos)
        << log;

    // Level 4 is the last one. Clearing nextDecision allows a decision at once, so it is the end
    // of the scale and not the wait that holds the level. With nothing changed, nothing may be
    // logged or retimed.
    vr_page_quality_state().level = 4;
    vr_page_quality_state().nextDecision = 0.0;
    g_quality.gpuMs = 20.0f;
    g_quality.restarts = 0;
    testing::internal::CaptureStdout();
    run(t, 2.0);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vr_page_quality_state().level, 4);
    EXPECT_EQ(log, "");
    EXPECT_EQ(g_quality.restarts, 0);
}

TEST_F(VrPageQuality, LateFramesStepDownAtALowerLoad) {
    bw_vr_settings()->quality = 0;
    g_quality.gpuMs = 7.0f; // 0.63 of the frame: only late frames make it too much
    testing::internal::CaptureStdout();
    // Each frame takes 20 ms against a limit of 1.5 / 90 = 16.7 ms.
    run(0.0, 1.2, 1.0f / 50.0f); // every frame over 1.5 / 90 s
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(vr_page_quality_state().level, 1);
    EXPECT_NE(log.find("Auto, frames late"), std::string::npos) << log;
}

// Settings 1 to 3 give fixed factors, and the unknown 9 acts as full size. A switch of 3 wins over
// a setting of 1.
TEST_F(VrPageQuality, FixedModesAndTheTestSwitch) {
    struct {
        int setting;
        const char* test;
        float factor;
    } const cases[] = {{1, nullptr, 1.0f}, {2, nullptr, 0.85f}, {3, nullptr, 0.7f},
                       {9, nullptr, 1.0f}, {1, "3", 0.7f},      {3, "", 0.7f}};
    for (const auto& c : cases) {
        if (c.test)
            ::setenv("ZIBBET_VR_TEST_QUALITY", c.test, 1);
        else
            ::unsetenv("ZIBBET_VR_TEST_QUALITY");
        // Needed after each change of the switch, or the factor could still follow the previous
        // case.
        vr_page_quality_reset();
        bw_vr_settings()->quality = c.setting;
        EXPECT_FLOAT_EQ(vr_page_quality_factor(), c.factor) << c.setting << " " << (c.test ? c.test : "-");
    }
}

TEST_F(VrPageQuality, EyeSizesHeldByTheLinkOrTheLargestSide) {
    // The link's limit is the root of its pixel budget over the eye's pixels: sqrt(9,166,666 /
    // 4,000,000) = 1.514, and 2000 x 1.514 = 3028. Without a link the longer side decides: 4096 /
    // 3200 = 1.28, and 3000 x 1.28 = 3840. The third row is held even at 100%, as its 9,600,000
    // pixels are already over the budget. The last row asks for less than its limit, so nothing is
    // held.
    struct {
        bool streamed;
        std::uint32_t w, h;
        float asked;
        float maxResolution;
        int outW;
        const char* held;
    } const cases[] = {
        {true, 2000, 2000, 2.0f, 1.514f, 3028, "what its link takes at this refresh rate"},
        {false, 3000, 3200, 2.0f, 1.28f, 3840, "4096 px a side"},
        {true, 3000, 3200, 1.0f, 0.977f, 2932, "what its link takes at this refresh rate"},
        {false, 2000, 2000, 1.0f, 2.0f, 2000, nullptr},
    };
    for (const auto& c : cases) {
        vr_page_quality_reset();
        // The refresh rate belongs to the case: the link's budget is given for 120 Hz.
        g_quality.refresh = 120.0f;
        g_quality.streamed = c.streamed;
        g_quality.eyeW = c.w;
        g_quality.eyeH = c.h;
        bw_vr_settings()->supersample = c.asked;
        EXPECT_NEAR(vr_page_max_render_resolution(), c.maxResolution, 0.002f) << c.w << "x" << c.h;
        std::int32_t w = 0, h = 0;
        testing::internal::CaptureStdout();
        vr_page_eye_image_size(&w, &h);
        vr_page_eye_image_size(&w, &h); // the same size logs nothing more
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NEAR(w, c.outW, 2) << c.w << "x" << c.h;
        if (c.held) {
            EXPECT_NE(log.find(std::string("(asked ") + std::to_string(int(c.asked * 100)) + "%): " + c.held),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(log.find("held"), std::string::npos) << log;
        }
        // First and last match being the same means printed once at most; it also holds when the
        // text is absent, as both are then npos.
        EXPECT_EQ(log.find("of SteamVR's"), log.rfind("of SteamVR's")) << log;
        EXPECT_EQ(log.find("held to"), log.rfind("held to")) << "once per asked factor: " << log;
    }
}

TEST_F(VrPageQuality, TheStreamedBudgetAtOneHundredTwentyHertz) {
    g_quality.refresh = 120.0f;
    g_quality.streamed = true;
    g_quality.eyeW = g_quality.eyeH = 1000;
    // sqrt(9,166,666 / 1,000,000) = 3.03, above 2.0: the row's end holds.
    EXPECT_FLOAT_EQ(vr_page_max_render_resolution(), 2.0f);
    g_quality.eyeW = g_quality.eyeH = 2000;
    // 4e6 is the 2000 x 2000 eye. The factor of 1.514 is under the row's end, so here the budget
    // itself decides.
    EXPECT_NEAR(vr_page_max_render_resolution(), std::sqrt(9166666.0 / 4e6), 1e-3);
}

TEST_F(VrPageQuality, SkipHoldRadarAndNearFade) {
    // The switch wins over the setting, and being outside VR wins over both. Each setenv is
    // followed by a reset so that the new value is read.
    bw_vr_settings()->skipHold = 0;
    EXPECT_FALSE(vr_page_skip_hold());
    ::setenv("BRIMWATER_SKIP_HOLD", "1", 1);
    vr_page_quality_reset();
    EXPECT_TRUE(vr_page_skip_hold());
    g_quality.active = false;
    EXPECT_FALSE(vr_page_skip_hold()) << "outside VR a tap skips";
    g_quality.active = true;
    ::setenv("BRIMWATER_SKIP_HOLD", "yes", 1);
    vr_page_quality_reset();
    // The setting goes to 1 here, so a true answer shows that it decides again once the switch is
    // ignored.
    bw_vr_settings()->skipHold = 1;
    EXPECT_TRUE(vr_page_skip_hold()) << "a value not starting with 0 or 1 is ignored";

    bw_vr_settings()->radarTreasures = 1;
    EXPECT_TRUE(vr_page_radar_needs_detector());
    ::setenv("BRIMWATER_RADAR_TREASURES", "0", 1);
    // The setting still asks for treasures; the switch's 0 overrules it.
    vr_page_quality_reset();
    EXPECT_FALSE(vr_page_radar_needs_detector());

    struct {
        int setting;
        float goneAt, start;
    } const fades[] = {{0, 0, 0}, {1, 0.12f, 0.4f}, {2, 0.25f, 0.6f}, {3, 0.35f, 0.8f}, {7, 0.25f, 0.6f}};
    for (const auto& f : fades) {
        bw_vr_settings()->nearFade = f.setting;
        const NearFadeRange r = vr_page_near_fade_range();
        EXPECT_FLOAT_EQ(r.goneAt, f.goneAt) << f.setting;
        EXPECT_FLOAT_EQ(r.start, f.start) << f.setting;
    }
    bw_vr_settings()->watchSide = 1;
    EXPECT_TRUE(vr_page_watch_inside());
}
