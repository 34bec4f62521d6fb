// The scripted frame source the headset page's tests run on: one VR frame
// state the test poses, the menu's open flag, and the pulses and sounds
// the page gives, recorded.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/vr_pages/vr_page_frame.h"
#include "pc_port/settings/vr_pages/vr_page_quality.h"
#include "pc_port/vr/pcvr.h"

namespace vrpagetest {

// Runs the headset page with no headset: the calls made by scripted_page read and write one shared
// g_page, so a test sets fields there and later reads back what the page recorded. SetUp rebuilds
// g_page and the settings, hands the calls to the page and then resets the page and opens the
// menu. After that a test poses a hand with aim or aimAway, sets trigger, and calls step, which
// moves the clocks on before it runs vr_page_frame. A pose or trigger value stays in g_page from
// frame to frame until it is set again.
struct Pulse {
    int hand;
    float seconds, hertz, amplitude;
};

struct PageScript {
    pcvr::FrameState frame;
    bool active = true;
    bool open = false;
    bool takesInput = true;
    bool immersive = false;
    bool cinema = false;
    pcvr::Mat34 cinemaFrame = pcvr::kIdentity34;
    float cinemaWidth = 3.0f;
    // Read through nowMs and separate from frame.time. A step adds 11 here but 1/90 s there, so
    // after 90 steps frame.time has moved by 1 s and this by 990.
    std::uint64_t ms = 10000;
    std::vector<Pulse> pulses;
    std::vector<int> sounds;
    int selfTests = 0;
    std::string cutscene;   // empty: none plays
    std::vector<int> hints; // the hint numbers shown, a frame each
};
inline PageScript g_page;

inline VrPageCalls scripted_page() {
    VrPageCalls c{};
    c.vrActive = [] { return g_page.active; };
    c.frame = [] { return &g_page.frame; };
    c.menuOpen = [] { return g_page.open; };
    // Needs both flags. takesInput starts true, yet the answer stays false until a test also sets
    // open, which PageScript leaves false.
    c.menuTakesInput = [] { return g_page.open && g_page.takesInput; };
    c.gloveFitRunning = [] { return false; };
    c.gloveFitStep = [](bool) {};
    c.immersiveCutscene = [] { return g_page.immersive; };
    // Frame and width are written even when cinema is false; the return value alone says whether
    // the screen is up.
    c.cinemaScreen = [](pcvr::Mat34* f, float* w) {
        *f = g_page.cinemaFrame;
        *w = g_page.cinemaWidth;
        return g_page.cinema;
    };
    c.canvasAspect = [] { return 400.0f / 711.0f; };
    c.haptic = [](int hand, float s, float hz, float a) { g_page.pulses.push_back({hand, s, hz, a}); };
    c.menuSound = [](int kind) { g_page.sounds.push_back(kind); };
    c.soundFrame = [] {};
    // With no cutscene the buffer is left untouched. A name that doesn't fit is cut to size - 1
    // characters and still terminated.
    c.cutsceneName = [](char* out, std::size_t size) {
        if (g_page.cutscene.empty()) return false;
        std::snprintf(out, size, "%s", g_page.cutscene.c_str());
        return true;
    };
    c.showSkipHint = [](int counter, bool, bool) { g_page.hints.push_back(counter); };
    c.nowMs = [] { return g_page.ms; };
    c.filteringDefault = [](bool) {};
    c.runRowSelfTest = [] { ++g_page.selfTests; };
    c.controlsMenuBits = [] { return std::uint16_t(0); };
    return c;
}

// A pose at `at` whose forward (the negated third axis) is `forward`.
inline pcvr::Mat34 pose_looking(pcvr::Vec3 at, pcvr::Vec3 forward) {
    // Normalised here, so callers can pass any non-zero difference of two points as forward.
    const pcvr::Vec3 z = pcvr::unit_or_zero(-forward);
    pcvr::Vec3 up{0.0f, 1.0f, 0.0f};
    pcvr::Vec3 x = pcvr::unit_or_zero(pcvr::cross(up, z));
    // Looking straight up or down makes the cross product zero, so a fixed x axis stands in. For
    // forward (0, -1, 0), z is (0, 1, 0), x becomes (1, 0, 0) and y comes out as (0, 0, -1).
    if (pcvr::length(x) == 0.0f) x = {1.0f, 0.0f, 0.0f};
    const pcvr::Vec3 y = pcvr::cross(z, x);
    pcvr::Mat34 m = pcvr::kIdentity34;
    pcvr::set_column(m, 0, x);
    pcvr::set_column(m, 1, y);
    pcvr::set_column(m, 2, z);
    pcvr::set_column(m, 3, at);
    return m;
}

class VrPageTest : public testing::Test {
protected:
    static constexpr const char* kSwitches[] = {"BRIMWATER_TEST_LASER_RAW", "BRIMWATER_TEST_LASER_LOG",
                                                "BRIMWATER_TEST_ROWS", "BRIMWATER_TEST_F1_SCENE_OLD",
                                                "ZIBBET_VR_TEST_QUALITY"};
    void SetUp() override {
        // Cleared before vr_page_quality_reset below, so the switches are unset when they are next
        // read.
        for (const char* name : kSwitches) ::unsetenv(name);
        g_page = PageScript{};
        g_page.frame.time = 100.0;
        g_page.frame.dt = 1.0f / 90.0f;
        g_page.frame.head.tracked = true;
        g_page.frame.head.pose = pose_looking({0.0f, 1.7f, 0.0f}, {0.0f, 0.0f, -1.0f});
        for (int hand = 0; hand < 2; ++hand) {
            g_page.frame.hands[hand].connected = true;
            g_page.frame.hands[hand].aim.tracked = true;
            g_page.frame.hands[hand].aim.pose =
                pose_looking({hand == 0 ? -0.2f : 0.2f, 1.3f, -0.3f}, {0.0f, -1.0f, 0.0f});
        }
        *bw_vr_settings() = pcvr::VrSettings{};
        bw_vr_settings()->quality = 1;
        const VrPageCalls c = scripted_page();
        vr_page_set_calls(&c);
        vr_page_reset();
        vr_page_quality_reset();
        f1menu_set_open(true);
        f1menu_laser() = LaserState{};
    }
    void TearDown() override {
        vr_page_set_calls(nullptr);
        vr_page_reset();
        for (const char* name : kSwitches) ::unsetenv(name);
        vr_page_quality_reset();
        f1menu_set_open(false);
        *bw_vr_settings() = pcvr::VrSettings{};
    }
    // Switches read once are read again.
    void useSwitch(const char* name, const char* value = "1") {
        ::setenv(name, value, 1);
        vr_page_quality_reset();
    }
    // One frame of play.
    std::int32_t step(std::int32_t mode = 2) {
        // Number and both clocks advance before the page runs, so the first step of a test runs at
        // time 100 + 1/90 with ms 10011.
        g_page.frame.frameNumber++;
        g_page.frame.time += g_page.frame.dt;
        g_page.ms += 11;
        return vr_page_frame(mode);
    }
    void steps(int n, std::int32_t mode = 2) {
        for (int i = 0; i < n; ++i) step(mode);
    }
    // Points a hand at the page point (u, v) of the anchored panel.
    void aim(int hand, float u, float v) {
        // The panel is read at this moment: a frame must already have anchored it, and a hand
        // isn't re-aimed if the panel moves later.
        const VrPagePanel& p = vr_page_state().panel;
        const float aspect = 400.0f / 711.0f;
        // v grows downwards from the top edge: (0.5, 0.5) is the centre, (1, 0) the top right
        // corner. Height is width times the same aspect that canvasAspect returns.
        const pcvr::Vec3 target = p.centre + p.right * ((u - 0.5f) * p.width) + p.up * ((0.5f - v) * p.width * aspect);
        pcvr::HandState& h = g_page.frame.hands[hand];
        const pcvr::Vec3 from = pcvr::position(h.aim.pose);
        h.aim.pose = pose_looking(from, target - from);
    }
    void aimAway(int hand) {
        pcvr::HandState& h = g_page.frame.hands[hand];
        h.aim.pose = pose_looking(pcvr::position(h.aim.pose), {0.0f, -1.0f, 0.0f});
    }
    void trigger(int hand, float value) { g_page.frame.hands[hand].trigger = value; }
};

} // namespace vrpagetest
