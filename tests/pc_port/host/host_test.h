// Shared set-up of the host's tests: the upward services are the hook fakes
// of tests/support/fakes/, and the clock, display, swap interval,
// keyboard and mouse go through seams driven by the test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "pc_port/host/pc_gyro.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_input_internal.h"
#include "pc_port/host/pc_vi.h"
#include "pc_port/host/pc_video.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/fakes/pc_port/host/hooks/crash.h"
#include "tests/support/fakes/pc_port/host/hooks/modes.h"
#include "tests/support/fakes/pc_port/host/hooks/present.h"
#include "tests/support/fakes/pc_port/host/hooks/settings.h"
#include "tests/support/fakes/pc_port/host/hooks/system.h"
#include "tests/support/fakes/pc_port/host/hooks/vr.h"
#include "tests/support/fakes/pc_port/host/hooks/vr_controls.h"
#include "tests/support/fakes/pc_port/host/hooks/vr_render.h"
#include "tests/support/virtual_pad.h"

namespace zbtest {

struct FakeHost {
    // clock: every read of the clock adds `tick_ns` (frame work)
    int64_t now = 1000000000;
    int64_t tick_ns = 0;
    std::vector<int64_t> sleeps; // how long each sleep lasted
    uint32_t ms = 1000;
    // window and display
    bool window = true;
    int display_hz = 0;
    bool accept_interval = true;
    std::vector<int> interval_calls;
    int swaps = 0;
    int64_t swap_ns = 0; // how long a swap blocks
    // keyboard and mouse
    uint8_t keys[SDL_NUM_SCANCODES] = {};
    uint32_t mouse = 0;
    int motion_dx = 0, motion_dy = 0;
    bool focus = true;
};

inline FakeHost& fake_host() {
    static FakeHost h;
    return h;
}

inline pc_host_seams fake_seams() {
    pc_host_seams s{};
    s.now_ns = [] {
        FakeHost& h = fake_host();
        h.now += h.tick_ns;
        return h.now;
    };
    s.sleep_until_ns = [](int64_t when) {
        FakeHost& h = fake_host();
        h.sleeps.push_back(when > h.now ? when - h.now : 0);
        if (when > h.now) h.now = when;
    };
    s.ticks_ms = [] { return fake_host().ms; };
    s.gl_window_current = [] { return fake_host().window; };
    s.display_refresh_hz = [] { return fake_host().display_hz; };
    s.set_swap_interval = [](int interval) {
        fake_host().interval_calls.push_back(interval);
        if (fake_host().accept_interval || interval == 0) return 0;
        SDL_SetError("swap interval refused");
        return -1;
    };
    s.swap_window = [] {
        ++fake_host().swaps;
        fake_host().now += fake_host().swap_ns;
    };
    s.keyboard_state = [](int* count) {
        if (count) *count = SDL_NUM_SCANCODES;
        return static_cast<const uint8_t*>(fake_host().keys);
    };
    s.mouse_buttons = [] { return fake_host().mouse; };
    s.relative_mouse_motion = [](int* dx, int* dy) {
        if (dx) *dx = fake_host().motion_dx;
        if (dy) *dy = fake_host().motion_dy;
        fake_host().motion_dx = fake_host().motion_dy = 0;
    };
    s.window_has_input_focus = [] { return fake_host().focus; };
    return s;
}

// Every test starts from the state at load with fake seams in place.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_host() = FakeHost{};
        fake::reset_all();
        pc_input_reset_pump_state();
        pc_input_reset_controller_state();
        pc_gyro_set_source(nullptr);
        pc_gyro_reset();
        pc_vi_reset_state();
        pc_vi_set_main_thread_here();
        pc_video_reset_state();
        pc_host_seams s = fake_seams();
        pc_host_set_seams(&s);
    }
    void TearDown() override {
        pc_input_reset_controller_state();
        pc_host_set_seams(nullptr);
    }
};

// With SDL's controller and event subsystems running (no window).
class SdlHostTest : public HostTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        HostTest::SetUp();
    }
    void TearDown() override {
        HostTest::TearDown();
        SDL_Quit();
    }
    // Drains the events; returns what the host printed.
    std::string pump() {
        testing::internal::CaptureStdout();
        pc_input_pump(nullptr);
        return testing::internal::GetCapturedStdout();
    }
    // Reads the pads once; channel 0, and channels 0 and 1 into `both`.
    pc_pad_status read_pads(pc_pad_status* both = nullptr) {
        pc_pad_status pads[4];
        pc_pad_read(pads);
        if (both) {
            both[0] = pads[0];
            both[1] = pads[1];
        }
        return pads[0];
    }
};

} // namespace zbtest
