// ZIBBET_FILESEL_DEBUG set for this program: the hook hands the file-select
// probe its record of the run and the probe reads the occlusion the passes
// built.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/post.h"
#include "pc_port/present/probes.h"
#include "tests/pc_port/present/post/post_fixture.h"

namespace {

class PostFilesel : public zbtest::PostGl {};

// A flat wall facing the camera: occlusion built and white (255) at every
// probe point; the record the hook made is printed at the next armed
// checkpoint of the same frame.
TEST_F(PostFilesel, HookRecordsTheRunAndTheProbeReadsItsOcclusion) {
    makeDepthScene(64, 64);
    fillScene(0, 1, 0);
    writeDepth(zbtest::rawDepthFor(100, 1, 1000));
    PcGxPostSettings s = zbtest::noPasses();
    s.ssao = 1;
    s.aoIntensity = 1.0f;
    usePost(s);
    primeProjection(0.5f, 0.75f, 1, 1000);
    pc_gx_filesel_checkpoint("before_slots"); // the first checkpoint arms
    ASSERT_TRUE(pc_gx_filesel_armed());
    capture();
    pc_gx_post_scene_end();
    ASSERT_TRUE(pc_gx_post_built().occlusion);
    pc_gx_filesel_after_post(scene_framebuffer_, false);
    for (int i = 0; i < 60; ++i) pc_gx_filesel_checkpoint("before_slots"); // the 61st arms again
    const std::string out = captured();
    EXPECT_NE(out.find("[PC Port] FILESEL AO: built=1 latePost=0 L=255 15%=255 C=255 (255=none, 0=full darken) "
                       "produced=" +
                       std::to_string(scene_framebuffer_) + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("invP=(0.500,0.750) vp=(0,0,64,64) L=(0,255,0) C=(0,255,0)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Port] FILESEL post_ortho scan: 5%=(0,255,0) 15%=(0,255,0)"), std::string::npos) << out;
    EXPECT_EQ(out.find("none this frame"), std::string::npos) << out;
}

} // namespace
