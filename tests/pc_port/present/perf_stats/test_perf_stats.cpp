// ZIBBET_PERF_STATS set for this program: the report goes to standard error
// every 120 frames, the first at the 121st frame begin (the first begin only
// takes the time stamp).
#include <gtest/gtest.h>

#include <string>

#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/frame_begin.h"
#include "tests/pc_port/present/present_fixture.h"

namespace {

uint64_t g_now_ns = 0;
// Each frame begin reads the clock once: 10 ms a frame.
uint64_t ten_ms_frames() { return g_now_ns += 10000000ull; }

class PerfStats : public zbtest::PresentGl {
protected:
    void SetUp() override {
        zbtest::PresentGl::SetUp();
        makeScene(16, 16);
        pc_gx_set_frame_clock(ten_ms_frames);
    }
    void TearDown() override {
        pc_gx_set_frame_clock(nullptr);
        zbtest::PresentGl::TearDown();
    }
};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(PerfStats, FirstReportAtThe121stFrameBeginThenEvery120) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 120; ++i) pc_gx_frame_begin();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "[PERF] "), 0u) << err;
    testing::internal::CaptureStderr();
    pc_gx_frame_begin();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[PERF] 100.0 fps 10.00 ms | "), std::string::npos) << err;
    EXPECT_NE(err.find("[PERF MESH] "), std::string::npos);
    EXPECT_NE(err.find("[PERF GPU] "), std::string::npos);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 119; ++i) pc_gx_frame_begin();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "[PERF] "), 0u);
    testing::internal::CaptureStderr();
    pc_gx_frame_begin();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "[PERF] 100.0 fps 10.00 ms | "), 1u) << "the 241st begin: " << err;
}

} // namespace
