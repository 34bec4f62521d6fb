// ZIBBET_DOF_DEBUG set for this program: a post run with depth of field
// prints the depth probe and the focus line.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/present/post.h"
#include "tests/pc_port/present/post/post_fixture.h"

namespace {

class DofDebug : public zbtest::PostGl {};

TEST_F(DofDebug, ProbeLines) {
    makeDepthScene(12, 12);
    writeDepth(zbtest::rawDepthFor(250, 1, 1000));
    PcGxPostSettings s;
    s.dof = 1;
    s.dofStrength = 0.5f;
    s.dofSharp = 0.2f;
    s.dofFalloff = 1.0f;
    usePost(s);
    pc_gx_set_dof_focus(200.0f);
    primeProjection(1, 1, 1, 1000);
    capture();
    pc_gx_post_scene_end();
    const std::string out = captured();
    EXPECT_NE(out.find("[PC Port] DOF probe: bottom raw=0.49850 d=250.0 | centre raw=0.49850 d=250.0 | top "
                       "raw=0.49850 d=250.0\n"),
              std::string::npos)
        << out;
    // centre 250, focus 200: (50 - 40) / 200 = 0.05.
    EXPECT_NE(out.find("[PC Port] DOF: focus=200.0 centreDepth=250.0 centreCoC=0.05 near=1.0 far=1000.0 sharp=40.0 "
                       "falloff=200.0\n"),
              std::string::npos)
        << out;
}

} // namespace
