// Dump folders that cannot be written: the frame dump says so once, the flat
// statistics switch themselves off for good, and every frame is presented.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc_port/gx/gx_gl.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/present/probes.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/gl_call_counter.h"

namespace {

// The initialiser runs before main, so the variables are in place before a test presents its first
// frame.
const bool g_env = [] {
    setenv("ZIBBET_FRAME_DUMP", "/nonexistent-zb-folder/dumps", 1);
    setenv("ZIBBET_FRAME_DUMP_EVERY", "1", 1);
    setenv("ZIBBET_FLAT_STATS", "/nonexistent-zb-folder/flat.csv", 1);
    return true;
}();

class BadDumps : public zbtest::PresentGl {};

TEST_F(BadDumps, ReportedOnceAndFramesStillPresented) {
    ASSERT_TRUE(g_env);
    makeScene(16, 16);
    fillScene(0, 1, 0);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) pc_gx_present();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line =
        "[PC Port] ZIBBET_FRAME_DUMP fopen failed for /nonexistent-zb-folder/dumps/frame_00001.ppm\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // The search resumes just behind the first report, so a second one for frame 2 or 3 would be
    // found.
    EXPECT_EQ(out.find("fopen failed", out.find(line) + line.size()), std::string::npos) << "once";
    // This is the start of the line printed once the statistics file is open, so it must be absent
    // here.
    EXPECT_EQ(out.find("flat frame stats"), std::string::npos);
    EXPECT_EQ(windowPixel(8, 8)[1], 255) << "the frame reached the window";
    gltest::install();
    gltest::clear();
    // Statistics on a frame need its pixels read back through GL; no recorded call means the
    // function gave up before that.
    pc_gx_flat_stats(0);
    EXPECT_EQ(gltest::total(), 0u) << "off for good: no further attempt";
    gltest::uninstall();
}

} // namespace
