// The renderer's tests: a GL context on a hidden window, the scripted VR
// runtime, the counting GL lookup, and every renderer state fresh.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_pass.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/vr_gl_counter.h"
#include "tests/support/vr_runtime_fake.h"

class VrRenderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zbtest::gl_context());
        bw_render_reset_for_tests();
        zbtest::vrfake::reset();
        vrgltest::install();
        small_eyes(64, 48);
    }
    void TearDown() override { bw_render_reset_for_tests(); }

    // The runtime's recommended eye size, at Render Resolution 100%.
    static void small_eyes(uint32_t w, uint32_t h) {
        zbtest::vrfake::runtime().frame.eyeWidth = w;
        zbtest::vrfake::runtime().frame.eyeHeight = h;
    }
    static PresentRequest no_world() { return PresentRequest{}; }
    static PresentRequest world() {
        PresentRequest r{};
        r.worldDrawn = 1;
        r.farDistance = 10000.0f;
        return r;
    }
    // The world pass opened in the eye targets by the begin hook, what it
    // logs dropped.
    static void open_pass() {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(bw_render_ensure_eye_targets());
        bw_render_begin_world_pass();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bw_render_in_world_pass());
    }
    // Resolves the table now, capturing what it logs.
    static std::string load_table() {
        testing::internal::CaptureStdout();
        bw_render_load_gl_entry_points();
        return testing::internal::GetCapturedStdout();
    }
};
