// The cards on the scripted VR runtime with the recording GL table: a fresh
// first start in each case (default settings, both hands present and aimed
// ahead), the standard output captured, frames stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "pc_port/vr_cards/card_draw.h"
#include "pc_port/vr_cards/card_jobs.h"
#include "pc_port/vr_cards/card_neighbours.h"
#include "pc_port/vr_cards/card_state.h"
#include "tests/pc_port/vr_cards/flow/fake_card_gl.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::cardflow {

using zbtest::vrfake::runtime;

// Waits (without a clock) until no build thread runs.
inline void waitForBuilds() {
    while (bw_comfort_builds_running() > 0) std::this_thread::yield();
}

class CardFlowTest : public testing::Test {
protected:
    void SetUp() override {
        unsetenv("ZIBBET_VR_SCRIPT");
        unsetenv("ZIBBET_VR_WELCOME");
        unsetenv("ZIBBET_VR_MIC_QUESTION");
        unsetenv("ZIBBET_VR_MIC_USE");
        unsetenv("ZIBBET_VR_MIC_WAV");
        fresh();
    }
    void TearDown() override {
        waitForBuilds();
        bw_comfort_reset_jobs_for_tests(); // every finished build's thread joined
        finishCapture();
        // The failures' own lines went into the capture with the log.
        if (HasFailure()) std::fprintf(stderr, "%s", log_.c_str());
    }
    // Everything back to a first start.
    void fresh() {
        waitForBuilds();
        zbtest::vrfake::reset();
        bw_comfort_reset_for_tests();
        bw_comfort_reset_jobs_for_tests();
        bw_comfort_reset_draw_for_tests();
        bw_comfort_set_neighbours(nullptr);
        zbtest::cardgl::install();
        bw_comfort_init_gl();
        for (pcvr::HandState& h : runtime().frame.hands) {
            h.connected = true;
            h.aim.tracked = h.grip.tracked = true;
        }
        runtime().frame.head.pose.m[1][3] = 1.6f;
        finishCapture();
        testing::internal::CaptureStdout();
        capturing_ = true;
    }
    // One headset frame further, in ordinary play, the flow updated.
    void step(double dt = 1.0 / 90.0, bool play = true) {
        zbtest::vrfake::advance(dt);
        bw_comfort_set_play_state(false, play);
        bw_comfort_update();
    }
    // The same, through both eyes' passes.
    void drawFrame(double dt = 1.0 / 90.0) {
        zbtest::vrfake::advance(dt);
        bw_comfort_set_play_state(false, true);
        for (int eye = 0; eye < 2; ++eye) bw_comfort_draw_eye(eye, true, pcvr::kIdentity34, 0.04f, 0.0f);
    }
    void seconds(double s, double dt = 1.0 / 90.0) {
        for (double t = 0.0; t < s - 1e-9; t += dt) step(dt);
    }
    std::string output() {
        if (capturing_) {
            log_ += testing::internal::GetCapturedStdout();
            testing::internal::CaptureStdout();
        }
        return log_;
    }
    pcvr::HandState& hand(int h) { return runtime().frame.hands[h]; }
    pcvr::VrSettings& settings() { return runtime().settings; }
    CardState& state() { return bw_comfort_state(); }

private:
    void finishCapture() {
        if (capturing_) log_ += testing::internal::GetCapturedStdout();
        capturing_ = false;
    }
    bool capturing_ = false;
    std::string log_;
};

} // namespace zbtest::cardflow
