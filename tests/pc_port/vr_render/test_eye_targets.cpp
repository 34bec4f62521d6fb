// Eye targets: their size from the runtime and the settings rule, the mono
// world path, a rebuild only on a size change, and an incomplete framebuffer.
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr_render/eye_targets.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"

namespace {

// Adds to the shared fixture a way to build the targets and get the log text of that one call, so
// the cases can compare whole lines.
class EyeTargetsTest : public VrRenderTest {
protected:
    // The call's answer goes out through ok and its printed text is the return value, so a test
    // can check both from one build.
    std::string ensure(bool* ok) {
        testing::internal::CaptureStdout();
        *ok = bw_render_ensure_eye_targets();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(EyeTargetsTest, EmulatedHeadsetSizeIsMonoWorld) {
    small_eyes(1512, 1680);
    load_table();
    bool ok = false;
    EXPECT_EQ(ensure(&ok), "[VR] eye targets 1512x1680 x2, mono world\n");
    ASSERT_TRUE(ok);
    const EyeTargets& t = bw_render_targets();
    EXPECT_FALSE(t.multiview);
    EXPECT_EQ(t.width, 1512);
    EXPECT_EQ(t.height, 1680);
    // The eyes must not share an image or a framebuffer, or the second eye's picture would replace
    // the first's.
    EXPECT_NE(t.eyeTexture[0], t.eyeTexture[1]);
    EXPECT_NE(t.composeFramebuffer[0], t.composeFramebuffer[1]);
    // The hook through which other code asks for the targets has to give the same names and size
    // as the module's own state.
    PcVrEyeTargets asked;
    bw_render_eye_targets(&asked);
    EXPECT_EQ(asked.left_framebuffer, t.eyeLayerFramebuffer[0]);
    EXPECT_EQ(asked.width, 1512);
}

// The size the runtime reports and the supersample setting, with the size expected from them.
struct SizeCase {
    float supersample;
    uint32_t w, h;
    int32_t expectW, expectH;
};
class EyeSizeTest : public VrRenderTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(EyeSizeTest, SettingsRuleGivesTheSize) {
    const SizeCase c = GetParam();
    zbtest::vrfake::runtime().settings.supersample = c.supersample;
    small_eyes(c.w, c.h);
    int32_t w = 0, h = 0;
    bw_render_eye_size(&w, &h);
    EXPECT_EQ(w, c.expectW);
    EXPECT_EQ(h, c.expectH);
}

// A setting of 0.1 gives the same 756 x 840 as 0.5, so 0.5 is the least used. Twice 3000 x 1000
// would be 6000 x 2000: the width is cut to 4096 and the height follows in proportion, 2000 x 4096
// / 6000 = 1365. Half of 40 x 20 is raised to 64 on each side.
INSTANTIATE_TEST_SUITE_P(Sizes, EyeSizeTest,
                         testing::Values(SizeCase{0.5f, 1512, 1680, 756, 840}, SizeCase{1.0f, 1512, 1680, 1512, 1680},
                                         SizeCase{0.1f, 1512, 1680, 756, 840}, SizeCase{2.0f, 3000, 1000, 4096, 1365},
                                         SizeCase{0.5f, 40, 20, 64, 64}));

TEST_F(EyeTargetsTest, UnchangedSizeCostsNoGlCall) {
    load_table();
    bool ok = false;
    ensure(&ok);
    ASSERT_TRUE(ok);
    // Forgets the calls of the first build, so the total below is that of the second call alone.
    vrgltest::clear_calls();
    ensure(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(vrgltest::total(), 0u);
}

TEST_F(EyeTargetsTest, SizeChangeRebuilds) {
    load_table();
    bool ok = false;
    ensure(&ok);
    const GLuint first = bw_render_targets().colourArray;
    small_eyes(80, 72);
    vrgltest::clear_calls();
    EXPECT_EQ(ensure(&ok), "[VR] eye targets 80x72 x2, mono world\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(vrgltest::count("glDeleteTextures"), 4u) << "both arrays and both eye images";
    // One framebuffer for the world, and a layer and a compose one for each of the two eyes.
    EXPECT_EQ(vrgltest::count("glDeleteFramebuffers"), 5u);
    EXPECT_EQ(bw_render_targets().width, 80);
    (void)first;
}

// Each framebuffer check in turn answers incomplete: the line names which,
// the call answers false, and the release that follows leaves no GL name.
struct IncompleteCase {
    // How many framebuffer checks still get the true answer before the forced one is given.
    int trueChecks;
    const char* line;
};
class IncompleteTest : public EyeTargetsTest, public testing::WithParamInterface<IncompleteCase> {};

TEST_P(IncompleteTest, LogsAnswersFalseAndLeaksNothing) {
    load_table();
    vrgltest::counter().forcedStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    vrgltest::counter().forcedStatusAfter = GetParam().trueChecks;
    // Starts as true, so the false expected below must come from the call.
    bool ok = true;
    EXPECT_EQ(ensure(&ok), GetParam().line);
    EXPECT_FALSE(ok);
    // A width of 0 means that no targets are ready, so a failed build must not leave the new size
    // behind.
    EXPECT_EQ(bw_render_targets().width, 0);
    bw_render_release_targets();
    // The counts are of calls, so each generating call needs its deleting one, even for a build
    // that stopped halfway.
    EXPECT_EQ(vrgltest::count("glGenTextures"), vrgltest::count("glDeleteTextures"));
    EXPECT_EQ(vrgltest::count("glGenFramebuffers"), vrgltest::count("glDeleteFramebuffers"));
    EXPECT_EQ(bw_render_targets().colourArray, 0u);
    // Complete again: the next call starts over and succeeds.
    vrgltest::counter().forcedStatus = 0;
    EXPECT_NE(ensure(&ok).find("mono world"), std::string::npos);
    EXPECT_TRUE(ok);
}

// After 2 true checks the first eye's compose framebuffer fails, after 4 the second eye's. The
// line is the same, but more has been made by then that must be released.
INSTANTIATE_TEST_SUITE_P(Checks, IncompleteTest,
                         testing::Values(IncompleteCase{0, "[VR] mono eye framebuffer incomplete (0x8cd6)\n"},
                                         IncompleteCase{1, "[VR] eye layer framebuffer incomplete (0x8cd6)\n"},
                                         IncompleteCase{2, "[VR] eye compose framebuffer incomplete (0x8cd6)\n"},
                                         IncompleteCase{4, "[VR] eye compose framebuffer incomplete (0x8cd6)\n"}));

TEST_F(EyeTargetsTest, ReleaseOnlyWithTheWholeTable) {
    load_table();
    bool ok = false;
    ensure(&ok);
    // Without the whole table the release must leave the names as they are, so that a later
    // release, with the table complete again, can still delete them.
    bw_render_gl().allFound = false;
    bw_render_release_targets();
    EXPECT_NE(bw_render_targets().colourArray, 0u);
    bw_render_gl().allFound = true;
    bw_render_release_targets();
    EXPECT_EQ(bw_render_targets().colourArray, 0u);
    EXPECT_EQ(bw_render_targets().width, 0);
}

} // namespace
