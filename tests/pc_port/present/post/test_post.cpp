// The post chain on real GL: when it runs, what each pass does to pixels
// filled by glClear, the programs it builds and keeps, and its failure paths
// with the frame still presented.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/post.h"
#include "pc_port/present/post_gl.h"
#include "pc_port/present/post_shaders.h"
#include "pc_port/present/present_2d.h"
#include "tests/pc_port/present/post/post_fixture.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_colour_quad.h"

namespace {

using zbtest::noPasses;
using zbtest::rawDepthFor;

// Starts from noPasses() and hands the copy to the callback, so a test row names just the fields
// that matter to it. The callback has finished before the function returns, so a lambda may
// capture the caller's locals by reference.
PcGxPostSettings with(const std::function<void(PcGxPostSettings&)>& change) {
    PcGxPostSettings s = noPasses();
    change(s);
    return s;
}

// The two predicates are checked side by side because they answer different questions: antialias
// or grading runs the chain without scene depth, while ssao and shadows also need the depth
// texture.
TEST(PostPredicates, AnyPassAndDepthNeeds) {
    struct Row {
        const char* what;
        PcGxPostSettings s;
        bool any, depth;
    };
    // A pass counts as on when its flag is set and its strength does something. Several rows set
    // the flag and leave or force one factor at zero or neutral, such as aoRadius 0 or dofPasses
    // 0, and expect false for both predicates.
    const Row rows[] = {
        {"nothing", noPasses(), false, false},
        {"neutral grading", with([](PcGxPostSettings& s) { s.grading = 1; }), false, false},
        {"grading with gamma", with([](PcGxPostSettings& s) { s.grading = 1, s.gamma = 2.2f; }), true, false},
        {"gamma without the grading flag", with([](PcGxPostSettings& s) { s.gamma = 2.2f; }), false, false},
        {"bloom at zero intensity", with([](PcGxPostSettings& s) { s.bloom = 1; }), false, false},
        {"ssao without radius", with([](PcGxPostSettings& s) { s.ssao = 1, s.aoIntensity = 1, s.aoRadius = 0; }), false,
         false},
        {"ssao", with([](PcGxPostSettings& s) { s.ssao = 1, s.aoIntensity = 1; }), true, true},
        {"dof without passes", with([](PcGxPostSettings& s) { s.dof = 1, s.dofStrength = 1, s.dofPasses = 0; }), false,
         false},
        {"shadows", with([](PcGxPostSettings& s) { s.shadows = 1, s.shadowStrength = 0.3f; }), true, true},
        {"antialias alone", with([](PcGxPostSettings& s) { s.antialias = 1; }), true, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(pc_gx_post_any_pass(r.s), r.any) << r.what;
        EXPECT_EQ(pc_gx_post_needs_depth(r.s), r.depth) << r.what;
    }
}

// Each level picks a row of preset strengths, while the resulting settings field is a plain on
// flag: level ssao 2 gives ssao 1 with radius 40 and intensity 0.8. Different levels per pass
// would show up a preset read from another pass's level.
TEST(PostLevels, PresetsAndOutOfRangeLevels) {
    PcGxPostLevels l;
    l.ssao = 2;
    l.bloom = 3;
    l.dof = 1;
    l.shadows = 4; // above 3 counts as 0
    l.colourGrading = 1;
    l.gamma = 1.8f;
    const PcGxPostSettings s = pc_gx_post_settings_for_levels(l);
    EXPECT_EQ(s.ssao, 1);
    EXPECT_FLOAT_EQ(s.aoRadius, 40.0f);
    EXPECT_FLOAT_EQ(s.aoIntensity, 0.8f);
    EXPECT_FLOAT_EQ(s.bloomThreshold, 0.62f);
    EXPECT_FLOAT_EQ(s.bloomIntensity, 1.0f);
    EXPECT_FLOAT_EQ(s.dofSharp, 0.34f);
    EXPECT_EQ(s.dofPasses, 1);
    // The out-of-range level must clear both the flag and the strength. The map size still holds
    // 2048, so a nonzero size says nothing about shadows being on.
    EXPECT_EQ(s.shadows, 0);
    EXPECT_FLOAT_EQ(s.shadowStrength, 0.0f);
    EXPECT_EQ(s.shadowMapSize, 2048);
    EXPECT_EQ(s.grading, 1);
    EXPECT_FLOAT_EQ(s.gamma, 1.8f);
    EXPECT_EQ(s.aoDebugView, 0) << "ZIBBET_AO_DEBUG is not set in this program";
}

// The kernel is generated as text, so the test compares digits. Tap 1 has radius sqrt(1.5 / 12) =
// 0.353553; turned by the golden angle of about 2.39996 radians it lands at (-0.260699, 0.238822).
TEST(PostShaders, OcclusionKernelText) {
    const std::string s = pc_gx_post_ssao_source();
    // rfind with start position 0 can match at the very beginning or not at all, which makes it a
    // prefix test. GLSL wants the version directive before any other statement.
    EXPECT_EQ(s.rfind("#version 330 core\n", 0), 0u);
    // Tap 0 lies on the x axis at radius sqrt(0.5 / 12); tap 1 one golden angle on.
    EXPECT_NE(
        s.find("const vec2 kKernel[12] = vec2[](\n    vec2(0.204124, 0.000000),\n    vec2(-0.260699, 0.238822),\n"),
        std::string::npos);
    EXPECT_NE(s.find(")\n);\n"), std::string::npos) << "no comma after the last tap";
    // The loop bound and the divisor must agree with the array length of 12; a different bound
    // would skip taps or read past the array, and a different divisor would scale the average
    // wrongly.
    EXPECT_NE(s.find("i < 12;"), std::string::npos);
    EXPECT_NE(s.find("/ 12.0 *"), std::string::npos);
}

// The composite's source is assembled from the settings, so names of uniforms and helper functions
// serve as evidence of which parts were put in.
TEST(PostShaders, CompositeHoldsOnlyTheEnabledPasses) {
    struct Row {
        PcGxPostSettings s;
        std::vector<const char*> present, absent;
    };
    // The last row has grading on with neutral values and still expects the grading uniforms: the
    // text follows the flag here, although pc_gx_post_any_pass calls the same settings nothing to
    // do. The occlusion debug row expects an early return and no view-depth helper.
    const Row rows[] = {
        {with([](PcGxPostSettings& s) { s.antialias = 1; }),
         {"uTexelSize", "fxaaFilter"},
         {"uDepth", "uAO", "uShadow", "uDof", "uBloom", "uGamma"}},
        {with([](PcGxPostSettings& s) { s.dof = 1, s.dofStrength = 0.5f; }),
         {"uDepth", "uDof", "uProjInfo", "uDofFocus", "viewDepth", "cocAt"},
         {"uTexelSize", "uAO"}},
        {with([](PcGxPostSettings& s) { s.ssao = 1, s.aoIntensity = 1, s.aoDebugView = 1; }),
         {"uAO", "uDepth", "return;"},
         {"viewDepth", "uDof"}},
        {with([](PcGxPostSettings& s) { s.grading = 1; }), {"uGamma", "uBrightness", "uSaturation", "clamp(c"}, {}},
    };
    // The search is for plain substrings, so an absent name also rules out longer names that
    // contain it: no uDof means no uDofFocus either.
    for (const Row& r : rows) {
        const std::string src = pc_gx_post_composite_source(r.s);
        for (const char* n : r.present) EXPECT_NE(src.find(n), std::string::npos) << n;
        for (const char* n : r.absent) EXPECT_EQ(src.find(n), std::string::npos) << n;
    }
}

class Post : public zbtest::PostGl {};

// Compares red, green and blue in 8-bit steps and leaves alpha out. The default tolerance of 2
// absorbs rounding in the shader and target; callers pass 0 where the pixel must come through
// untouched.
void expect_pixel(const std::array<uint8_t, 4>& px, int r, int g, int b, const char* what, int tolerance = 2) {
    EXPECT_NEAR(px[0], r, tolerance) << what;
    EXPECT_NEAR(px[1], g, tolerance) << what;
    EXPECT_NEAR(px[2], b, tolerance) << what;
}

// Covers the early way out: with no effective pass, pc_gx_post_run returns the scene's own
// framebuffer as its result, and the present shows that. The fill 0.2, 0.4, 0.6 times 255 gives
// the expected 51, 102, 153.
TEST_F(Post, NothingToDoPresentsTheSceneAsDrawn) {
    makeDepthScene(32, 32);
    const PcGxPostSettings cases[] = {
        noPasses(), with([](PcGxPostSettings& s) { s.grading = 1; }),
        with([](PcGxPostSettings& s) { s.bloom = 1, s.ssao = 1, s.dof = 1; })}; // flags with zero strengths
    for (const PcGxPostSettings& s : cases) {
        fillScene(0.2f, 0.4f, 0.6f);
        usePost(s);
        // The counter goes in after the scene is filled and the settings are made, and comes out
        // before the present, so the count covers pc_gx_post_run alone.
        gltest::install();
        gltest::clear();
        EXPECT_EQ(pc_gx_post_run(1), scene_framebuffer_);
        EXPECT_EQ(gltest::count("glCreateProgram"), 0u) << "nothing is built";
        gltest::uninstall();
        pc_gx_present();
        expect_pixel(windowPixel(zbtest::gl_width() / 2, zbtest::gl_height() / 2), 51, 102, 153, "window");
    }
}

TEST_F(Post, PassLineNamesTheEnabledPasses) {
    makeDepthScene(16, 16);
    usePost(with([](PcGxPostSettings& s) {
        s.antialias = 1, s.ssao = 1, s.aoIntensity = 0.5f, s.bloom = 1, s.bloomIntensity = 0.3f, s.grading = 1;
        s.dof = 1; // strength 0: not on, not named
    }));
    // Capturing has to begin before the run, since the line is printed while the chain runs.
    capture();
    EXPECT_NE(pc_gx_post_run(1), scene_framebuffer_);
    // The newline straight after colour-grading matters: it shows that depth of field, flagged but
    // at strength 0, was not added to the end of the list.
    EXPECT_NE(captured().find("[PC Port] Post-process pass: FXAA SSAO bloom colour-grading\n"), std::string::npos);
}

TEST_F(Post, GradingFormulasAndClamps) {
    makeDepthScene(8, 8);
    struct Row {
        float in[3];
        float gamma, brightness, saturation;
        int out[3];
        const char* what;
    };
    // Worked values: 0.25 to the power 1/2 is 0.5, stored as 128. Brightness is added, so 0.5 +
    // 0.8 = 1.3 clamps to 1 and 0.5 - 0.8 = -0.3 clamps to 0. Pure red at saturation 0 leaves
    // red's luma weight, about 0.2126 * 255 = 54, in all three channels.
    const Row rows[] = {
        {{0.25f, 0.25f, 0.25f}, 2.0f, 0.0f, 1.0f, {128, 128, 128}, "gamma 2 is a square root"},
        {{0.5f, 0.5f, 0.5f}, 1.0f, 0.8f, 1.0f, {255, 255, 255}, "brightness clamps at 1"},
        {{0.5f, 0.5f, 0.5f}, 1.0f, -0.8f, 1.0f, {0, 0, 0}, "brightness clamps at 0"},
        {{1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, {54, 54, 54}, "saturation 0 is the luma"},
        {{0.2f, 0.4f, 0.6f}, 1.0f, 0.0f, 1.0f, {51, 102, 153}, "neutral values with the chain running"},
    };
    for (const Row& r : rows) {
        fillScene(r.in[0], r.in[1], r.in[2]);
        usePost(with([&](PcGxPostSettings& s) {
            s.grading = 1, s.gamma = r.gamma, s.brightness = r.brightness, s.saturation = r.saturation;
            s.antialias = 1; // keeps the chain running at neutral values
        }));
        const uint32_t out = pc_gx_post_run(1);
        // Stops the test if the chain did not run. The neutral row expects the scene's own
        // colours, so reading the scene framebuffer by mistake would pass unnoticed.
        ASSERT_NE(out, scene_framebuffer_) << r.what;
        expect_pixel(framebufferPixel(out, 4, 4), r.out[0], r.out[1], r.out[2], r.what);
    }
}

TEST_F(Post, FxaaTouchesOnlyEdgesAboveItsContrastThreshold) {
    makeDepthScene(64, 16);
    usePost(with([](PcGxPostSettings& s) { s.antialias = 1; }));
    fillBox(0.50f, 0.50f, 0.50f, 0, 0, 32, 16);
    fillBox(0.52f, 0.52f, 0.52f, 32, 0, 32, 16);
    // Column 31 is the last one of the darker half, right at the step. The pixel is read from the
    // scene first and compared exactly with the output, so even a one-step blend would fail.
    const auto before = scenePixel(31, 8);
    uint32_t out = pc_gx_post_run(1);
    EXPECT_EQ(framebufferPixel(out, 31, 8), before) << "contrast 0.02 is below 0.0312";
    // A diagonal edge: white right of x = 20 + y. FXAA blends along edges, so
    // an axis-aligned one would stay as it is.
    fillBox(0.0f, 0.0f, 0.0f, 0, 0, 64, 16);
    // Row y starts at x = 20 + y and is 44 - y wide, so it ends at column 64, the right border,
    // whatever y is. The edge moves one pixel per row.
    for (int y = 0; y < 16; ++y) fillBox(1.0f, 1.0f, 1.0f, 20 + y, y, 44 - y, 1);
    out = pc_gx_post_run(1);
    int blended = 0;
    // Rows 4 to 11 keep away from the top and bottom borders. In each, x runs over the two black
    // pixels before the edge and the two white ones from 20 + y on; a value strictly between 0 and
    // 255 can only come from blending.
    for (int y = 4; y < 12; ++y)
        for (int x = 18 + y; x <= 21 + y; ++x) {
            const uint8_t v = framebufferPixel(out, x, y)[0];
            if (v > 0 && v < 255) ++blended;
        }
    EXPECT_GT(blended, 0) << "a hard diagonal edge is smoothed";
    // At row 8 the edge lies at x = 28, so columns 10 and 50 are 18 and 22 pixels away from it and
    // must keep their exact values.
    expect_pixel(framebufferPixel(out, 10, 8), 0, 0, 0, "flat black stays", 0);
    expect_pixel(framebufferPixel(out, 50, 8), 255, 255, 255, "flat white stays", 0);
}

TEST_F(Post, DepthOfFieldWithFocusZeroLeavesThePictureUnchanged) {
    makeDepthScene(32, 32);
    // The near and far values given here match those passed to rawDepthFor, which turns a view
    // distance into a stored depth. If they differed, the shader would recover another distance
    // than 800.
    primeProjection(1, 1, 1, 1000);
    fillBox(1, 0, 0, 0, 0, 16, 32);
    fillBox(0, 0, 1, 16, 0, 16, 32);
    writeDepth(rawDepthFor(800, 1, 1000));
    usePost(with([](PcGxPostSettings& s) { s.dof = 1, s.dofStrength = 1.0f, s.dofPasses = 2; }));
    // A focus of 0 switches depth of field off even with its flag, strength and pass count set.
    // Clamping a negative value to 0 therefore makes it mean off too.
    pc_gx_set_dof_focus(-5.0f);
    EXPECT_EQ(pc_gx_post_focus(), 0.0f) << "negative focus is kept as 0";
    pc_gx_post_scene_end();
    EXPECT_FALSE(pc_gx_post_built().depth_of_field);
    expect_pixel(scenePixel(15, 16), 255, 0, 0, "left of the split", 0);
    expect_pixel(scenePixel(16, 16), 0, 0, 255, "right of the split", 0);

    // The second half plays another frame: the ran flag must be cleared, or the chain would not
    // run again, and the projection must be primed anew because the earlier scene end used it up.
    pc_gx_clear_post_ran();
    primeProjection(1, 1, 1, 1000);
    pc_gx_set_dof_focus(100.0f);
    pc_gx_post_scene_end();
    EXPECT_TRUE(pc_gx_post_built().depth_of_field);
    const auto blurred = scenePixel(15, 16);
    // Column 15 is the last red column and starts with no blue at all, so blue above 20 can only
    // have been carried over the split. The wall at 800 is well away from the focus at 100.
    EXPECT_GT(blurred[2], 20) << "far away from the focus: the split is blurred";
}

TEST_F(Post, OcclusionIsWhiteOnFlatSurfacesAndBackground) {
    makeDepthScene(64, 64);
    primeProjection(1, 1, 1, 1000);
    fillScene(1, 0, 0);
    // The debug view replaces the picture with the occlusion term. The scene is filled red so that
    // a white pixel proves the term is shown; an unprocessed scene would read 255, 0, 0.
    usePost(with([](PcGxPostSettings& s) { s.ssao = 1, s.aoIntensity = 1.0f, s.aoDebugView = 1; }));
    writeDepth(rawDepthFor(100, 1, 1000), 0, 0, 32, 64); // a flat wall facing the camera
    // The right half stays background.
    pc_gx_post_scene_end();
    ASSERT_TRUE(pc_gx_post_built().occlusion);
    // Both samples sit 24 pixels from the boundary at x = 32, where the depth jump could darken
    // the term.
    expect_pixel(scenePixel(8, 32), 255, 255, 255, "flat: no occlusion, debug view grey whatever the scene");
    expect_pixel(scenePixel(56, 32), 255, 255, 255, "background");
}

TEST_F(Post, OcclusionWithoutItsBlurIsAppliedUnblurred) {
    makeDepthScene(64, 64);
    fillScene(1, 1, 1);
    // A near step in front of a far wall: the wall beside it is occluded.
    writeDepth(rawDepthFor(100, 1, 1000));
    // Overwrites the right half of the wall just written, so the order of the two writes matters:
    // columns 0 to 31 stay at distance 100 and columns 32 to 63 come forward to 60.
    writeDepth(rawDepthFor(60, 1, 1000), 32, 0, 32, 64);
    // The fault has to be in place before the scene end, because the programs are built when the
    // chain first needs them.
    pc_gx_post_break_shader("ao blur", PcGxShaderBreak::Link);
    usePost(with([](PcGxPostSettings& s) { s.ssao = 1, s.aoIntensity = 1.5f, s.aoRadius = 40.0f; }));
    primeProjection(1, 1, 1, 1000);
    capture();
    pc_gx_post_scene_end();
    EXPECT_NE(captured().find("[PC Port] ao blur failed to link; occlusion will be noisy\n"), std::string::npos);
    ASSERT_TRUE(pc_gx_post_built().occlusion);
    // Unlike a failure of the ssao program itself, a failed blur leaves the pass on with the blur
    // program at 0.
    EXPECT_EQ(pc_gx_post_objects().ao_blur, 0u);
    const uint32_t ao = pc_gx_post_objects().occlusion_texture;
    // Column 30 is on the far wall, two pixels from the step. The scene is white, so multiplying
    // by the term gives the term itself: a term of 200 would give a picture value of 200.
    // Comparing with the texture avoids fixing an exact occlusion value.
    const auto term = texturePixel(ao, 30, 32);
    EXPECT_LT(term[0], 250) << "beside the step";
    expect_pixel(scenePixel(30, 32), term[0], term[0], term[0], "the picture is multiplied by the raw term");
    expect_pixel(texturePixel(ao, 2, 32), 255, 255, 255, "far from the step");
}

// Faults the driver can hand the chain besides failing programs: a missing
// entry point or an incomplete framebuffer switches its own pass off, the
// output's framebuffer or a needed depth texture the whole chain; none of them
// prints a line, and the frame is still presented.
TEST_F(Post, MissingEntryPointsIncompleteTargetsAndNoDepthSwitchTheirPassOff) {
    using Settings = std::function<void(PcGxPostSettings&)>;
    // The fault is run after the scene is set up, and expect looks at what was built. chain_off
    // tells a fault that gives the scene framebuffer back from one that merely drops its own pass.
    struct Row {
        const char* what;
        Settings on;
        std::function<void()> fault;
        bool chain_off;
        std::function<void()> expect;
    };
    // Entry points are called through the pc_gl table, so a null pointer stands for one the driver
    // did not provide.
    const auto no_uniform2f = [] { pc_gl.glUniform2f = nullptr; };
    const auto no_depth_texture = [] { g_gx_backend.render_target_depth_readable = false; };
    // Returns a function that breaks the named target when it is called later. The label is
    // captured by value because the inner function outlives the call that made it.
    const auto broken = [](const char* label) { return [label] { pc_gx_post_break_target(label); }; };
    const Settings bloom = [](PcGxPostSettings& s) { s.bloom = 1, s.bloomIntensity = 1; };
    const Settings ssao = [](PcGxPostSettings& s) { s.ssao = 1, s.aoIntensity = 1; };
    const Settings dof = [](PcGxPostSettings& s) { s.dof = 1, s.dofStrength = 1; };
    const Row rows[] = {
        {"no glUniform2f: bloom", bloom, no_uniform2f, false,
         [] {
             EXPECT_FALSE(pc_gx_post_built().bloom);
             EXPECT_EQ(pc_gx_post_objects().bright, 0u);
         }},
        {"no glUniform2f: occlusion", ssao, no_uniform2f, false,
         [] {
             EXPECT_FALSE(pc_gx_post_built().occlusion);
             EXPECT_EQ(pc_gx_post_objects().ao_blur, 0u);
         }},
        {"no glUniform2f: depth of field", dof, no_uniform2f, false,
         [] { EXPECT_FALSE(pc_gx_post_built().depth_of_field); }},
        {"output incomplete", [](PcGxPostSettings& s) { s.antialias = 1; }, broken("output"), true, [] {}},
        {"occlusion pair incomplete", ssao, broken("occlusion"), false,
         [] { EXPECT_FALSE(pc_gx_post_built().occlusion); }},
        {"bloom pair incomplete", bloom, broken("bloom"), false, [] { EXPECT_FALSE(pc_gx_post_built().bloom); }},
        {"depth-of-field pair incomplete", dof, broken("depth of field"), false,
         [] { EXPECT_FALSE(pc_gx_post_built().depth_of_field); }},
        {"no scene depth texture for occlusion", ssao, no_depth_texture, true, [] {}},
    };
    makeDepthScene(16, 16);
    const auto saved_uniform2f = pc_gl.glUniform2f;
    for (const Row& r : rows) {
        // Without the reset, programs and targets made for an earlier row would still exist, and a
        // fault that strikes while they are being built would not be met.
        pc_gx_reset_post();
        fillScene(0.4f, 0.4f, 0.4f);
        writeDepth(rawDepthFor(200, 1, 1000));
        usePost(with(r.on));
        primeProjection(1, 1, 1, 1000);
        // The scene lies at 200 and the focus at 100, a nonzero focus, so depth of field would run
        // if the fault did not stop it. Focus 0 would make those rows pass for the wrong reason.
        pc_gx_set_dof_focus(100.0f);
        r.fault();
        capture();
        const uint32_t out = pc_gx_post_run(1);
        if (r.chain_off) {
            EXPECT_EQ(out, scene_framebuffer_) << r.what << ": the whole chain is off";
        } else {
            EXPECT_NE(out, scene_framebuffer_) << r.what << ": the other passes still run";
        }
        r.expect();
        pc_gx_present(); // the late post meets the same fault
        // The captured text covers the direct run and the present's run, so neither may print a
        // failure.
        EXPECT_EQ(captured().find("failed"), std::string::npos) << r.what << ": silently";
        expect_pixel(windowPixel(zbtest::gl_width() / 2, zbtest::gl_height() / 2), 102, 102, 102, r.what);
        // Undoes the three kinds of fault, whichever the row used, before the next row sets up its
        // scene.
        pc_gl.glUniform2f = saved_uniform2f;
        pc_gx_post_break_target(nullptr);
        g_gx_backend.render_target_depth_readable = true;
    }
}

// Programs belong to their passes and are kept once linked, while the composite depends on the
// settings as a whole. Link counts show which of them a change rebuilds.
TEST_F(Post, SettingsChangeRebuildsOnlyTheComposite) {
    makeDepthScene(16, 16);
    PcGxPostSettings s = with([](PcGxPostSettings& x) { x.bloom = 1, x.bloomIntensity = 0.35f; });
    usePost(s);
    // Builds without drawing, so the names in first are the baseline before the counter is
    // installed.
    ASSERT_TRUE(pc_gx_post_build_programs());
    const PcGxPostObjects first = pc_gx_post_objects();
    ASSERT_NE(first.bright, 0u);
    ASSERT_NE(first.blur, 0u);
    gltest::install();
    struct Step {
        std::function<void(PcGxPostSettings&)> change;
        size_t links;
        const char* what;
    };
    // The steps build on one another because each change edits the same s. In the third, bloom is
    // still on and its programs are kept, so 3 links are the new composite plus the two occlusion
    // programs.
    const Step steps[] = {
        {[](PcGxPostSettings&) {}, 0, "same settings: nothing"},
        {[](PcGxPostSettings& x) { x.bloomIntensity = 0.6f; }, 1, "bloom level: the composite only"},
        {[](PcGxPostSettings& x) { x.ssao = 1, x.aoIntensity = 0.5f; }, 3, "occlusion on: composite, ssao, ao blur"},
        {[](PcGxPostSettings& x) { x.bloom = 0; }, 1, "bloom off: the composite only"},
    };
    for (const Step& st : steps) {
        gltest::clear();
        st.change(s);
        pc_gx_set_post_settings(&s);
        ASSERT_TRUE(pc_gx_post_build_programs()) << st.what;
        EXPECT_EQ(gltest::count("glLinkProgram"), st.links) << st.what;
        // Walks the recorded deletions until find returns null. The first integer argument of
        // glDeleteProgram is the program name.
        for (size_t i = 0; const gltest::GlCall* c = gltest::find("glDeleteProgram", i); ++i) {
            EXPECT_NE(c->ints[0], first.bright) << "programs of passes switched off stay alive";
            EXPECT_NE(c->ints[0], first.blur);
        }
    }
    gltest::uninstall();
    EXPECT_EQ(pc_gx_post_objects().bright, first.bright);
}

TEST_F(Post, HalfSizeTargetsNeverGoBelowOnePixel) {
    struct Row {
        int w, h, hw, hh;
    };
    // Halves are rounded down: 9 by 5 gives 4 by 2, and 3 by 2 gives 1 by 1. Bloom and depth of
    // field keep separate size records, so both are checked.
    const Row rows[] = {{3, 2, 1, 1}, {9, 5, 4, 2}, {4, 3, 2, 1}};
    for (const Row& r : rows) {
        pc_gx_reset_post();
        makeDepthScene(r.w, r.h);
        primeProjection(1, 1, 1, 1000);
        writeDepth(rawDepthFor(300, 1, 1000));
        usePost(
            with([](PcGxPostSettings& s) { s.bloom = 1, s.bloomIntensity = 0.5f, s.dof = 1, s.dofStrength = 0.5f; }));
        pc_gx_set_dof_focus(50.0f);
        pc_gx_post_scene_end();
        const PcGxPostObjects o = pc_gx_post_objects();
        EXPECT_EQ(o.bloom_size[0], r.hw) << r.w;
        EXPECT_EQ(o.bloom_size[1], r.hh) << r.h;
        EXPECT_EQ(o.dof_size[0], r.hw) << r.w;
        EXPECT_EQ(o.dof_size[1], r.hh) << r.h;
        // Each row makes a scene of its own, so this row's depth texture is deleted here, and the
        // name is zeroed so that no deleted name stays in the fixture.
        pc_gl.glDeleteTextures(1, &depth_texture_);
        depth_texture_ = 0;
    }
}

TEST_F(Post, EachProgramsFailureLineAndTheFrameIsStillPresented) {
    struct Row {
        const char* label;
        PcGxShaderBreak how;
        std::function<void(PcGxPostSettings&)> on;
        const char* line;
    };
    // Lines that end in a newline are compared whole. Those that end in a colon are compared up to
    // there, since the text after it is not fixed. A bloom, ssao or dof link failure names the
    // pass that goes off; the fragment shader rows concern the composite.
    const Row rows[] = {
        {"fragment shader", PcGxShaderBreak::Link, [](PcGxPostSettings& s) { s.antialias = 1; },
         "[PC Port] post-process program failed to link: "},
        {"fragment shader", PcGxShaderBreak::Compile, [](PcGxPostSettings& s) { s.antialias = 1; },
         "[PC Port] post-process fragment shader failed to compile: "},
        {"bright pass", PcGxShaderBreak::Link, [](PcGxPostSettings& s) { s.bloom = 1, s.bloomIntensity = 1; },
         "[PC Port] bloom programs failed to link; bloom is off\n"},
        {"ssao", PcGxShaderBreak::Link, [](PcGxPostSettings& s) { s.ssao = 1, s.aoIntensity = 1; },
         "[PC Port] ssao program failed to link; ambient occlusion is off\n"},
        {"ssao", PcGxShaderBreak::Compile, [](PcGxPostSettings& s) { s.ssao = 1, s.aoIntensity = 1; },
         "[PC Port] post-process ssao failed to compile: "},
        {"dof coverage", PcGxShaderBreak::Link, [](PcGxPostSettings& s) { s.dof = 1, s.dofStrength = 1; },
         "[PC Port] dof coverage program failed to link; depth of field is off\n"},
        {"dof blur", PcGxShaderBreak::Link, [](PcGxPostSettings& s) { s.dof = 1, s.dofStrength = 1; },
         "[PC Port] dof blur failed to link; depth of field is off\n"},
    };
    makeDepthScene(16, 16);
    for (const Row& r : rows) {
        // Drops the programs of the previous row, so that the broken one is compiled and linked
        // again and its line is printed for this row.
        pc_gx_reset_post();
        fillScene(0.4f, 0.4f, 0.4f);
        writeDepth(rawDepthFor(200, 1, 1000));
        pc_gx_post_break_shader(r.label, r.how);
        usePost(with(r.on));
        pc_gx_set_dof_focus(100.0f);
        capture();
        pc_gx_present(); // no 2D this frame: the present runs the chain itself
        EXPECT_NE(captured().find(r.line), std::string::npos) << r.label;
        // The picture is one flat grey, 0.4 * 255 = 102, so the surviving passes leave it as it is
        // and a black or stale window would be noticed.
        expect_pixel(windowPixel(zbtest::gl_width() / 2, zbtest::gl_height() / 2), 102, 102, 102, r.label);
    }
}

TEST_F(Post, AllowedAndSuppressedWithTheirDebugLines) {
    makeDepthScene(8, 8);
    fillScene(0.25f, 0.25f, 0.25f);
    const PcGxPostSettings graded = with([](PcGxPostSettings& s) { s.grading = 1, s.gamma = 2.0f; });
    // Settings alone do not start the chain: it must also be allowed and not suppressed, and the
    // test opens these gates one at a time.
    pc_gx_set_post_settings(&graded);
    EXPECT_FALSE(pc_gx_post_allowed()) << "the default without ZIBBET_POST_ALWAYS";
    ::setenv("ZIBBET_POST_DEBUG", "1", 1);
    capture();
    pc_gx_set_post_allowed(1);
    pc_gx_set_post_suppressed(1);
    std::string out = captured();
    EXPECT_NE(out.find("[PC Port] post allowed=1\n"), std::string::npos);
    EXPECT_NE(out.find("[PC Port] post suppressed=1\n"), std::string::npos);
    ::unsetenv("ZIBBET_POST_DEBUG");
    // With the variable removed the same setter prints nothing, which shows that the environment
    // is read at each call and not remembered from the first.
    capture();
    pc_gx_set_post_suppressed(0);
    EXPECT_EQ(captured(), "") << "looked up at each call";
    pc_gx_set_post_suppressed(1);

    // The projection is primed before each refused attempt, so the gate under test is the only
    // thing that can hold the chain back.
    primeProjection(1, 1, 1, 1000);
    pc_gx_post_scene_end();
    EXPECT_FALSE(pc_gx_post_ran()) << "suppressed";
    pc_gx_set_post_suppressed(0);
    pc_gx_set_post_allowed(0);
    primeProjection(1, 1, 1, 1000);
    pc_gx_post_scene_end();
    EXPECT_FALSE(pc_gx_post_ran()) << "not allowed";
    pc_gx_set_post_allowed(1);
    // Now allowed and unsuppressed, but the projection primed above was used up by the refused
    // scene end, so there is still nothing to run on.
    pc_gx_post_scene_end();
    EXPECT_FALSE(pc_gx_post_ran()) << "no draw since the projection was taken";
    primeProjection(1, 1, 1, 1000);
    pc_gx_post_scene_end();
    EXPECT_TRUE(pc_gx_post_ran());
    // Gamma 2 turns 0.25 into 0.5, stored as 128. It is read from the scene's framebuffer, so the
    // result must have been copied back there from the output.
    expect_pixel(scenePixel(4, 4), 128, 128, 128, "blitted back into the scene");
}

TEST_F(Post, HeadsetHookOnlyUnbindsAndEndsTheWorldPass) {
    makeDepthScene(8, 8);
    usePost(with([](PcGxPostSettings& s) { s.antialias = 1; }));
    primeProjection(1, 1, 1, 1000);
    // The three headset flags live in two separate fakes, so both must be set for the scene end to
    // find ready eye targets, a bound target and an open world pass.
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    zbtest::fake::texture::vr_render().in_world_pass = true;
    zbtest::fake::present::vr_render().coop_target_bound = true;
    pc_gx_post_scene_end();
    EXPECT_EQ(zbtest::fake::present::vr_render().coop_unbinds, 1);
    EXPECT_EQ(zbtest::fake::present::vr_render().world_pass_ends, 1);
    EXPECT_FALSE(pc_gx_post_ran());
    // No composite was built, so the headset path leaves before any program is made, and not
    // merely before drawing.
    EXPECT_EQ(pc_gx_post_objects().composite, 0u);
}

TEST_F(Post, TwoDBeginRunsThePassesOncePerFrame) {
    makeDepthScene(8, 8);
    fillScene(0.25f, 0.25f, 0.25f);
    usePost(with([](PcGxPostSettings& s) { s.grading = 1, s.gamma = 2.0f; }));
    primeProjection(1, 1, 1, 1000);
    pc_gx_post_on_2d_begin();
    EXPECT_TRUE(pc_gx_post_ran());
    EXPECT_TRUE(pc_gx_post_2d_began());
    expect_pixel(scenePixel(4, 4), 128, 128, 128, "processed once");
    // Primed again so that the ran flag alone stops the second run. A second gamma step would take
    // 0.5 to about 0.707, stored as 180.
    primeProjection(1, 1, 1, 1000);
    pc_gx_post_on_2d_begin();
    expect_pixel(scenePixel(4, 4), 128, 128, 128, "not processed twice");
    // The present must not process the picture again either, hence 128 in the window. Clearing the
    // two flags afterwards lets the next frame run its passes.
    pc_gx_present();
    expect_pixel(windowPixel(zbtest::gl_width() / 2, zbtest::gl_height() / 2), 128, 128, 128, "presented");
    EXPECT_FALSE(pc_gx_post_ran()) << "the present clears both flags";
    EXPECT_FALSE(pc_gx_post_2d_began());
}

TEST_F(Post, RunHandsTheTranslatorItsStateBack) {
    makeDepthScene(8, 8);
    usePost(with([](PcGxPostSettings& s) { s.antialias = 1; }));
    // Plants made-up cached values. The chain changes GL bindings behind the translator's back, so
    // a cache left as it was would make the next draw skip binds that it needs.
    g_gx.bound_program = 77;
    g_gx_backend.bound_textures[0] = 5;
    g_gx_backend.last_key_valid = true;
    // The counters are compared for change only, so the test does not depend on how often the run
    // raises them.
    const uint32_t state_gen = g_gx.state_gen, uniform_gen = g_gx.uniform_gen, epoch = g_gx.gl_epoch;
    ASSERT_NE(pc_gx_post_run(1), scene_framebuffer_);
    EXPECT_EQ(g_gx.bound_program, 0u) << "the next draw binds its program again";
    EXPECT_EQ(g_gx_backend.bound_textures[0], 0u);
    EXPECT_FALSE(g_gx_backend.last_key_valid);
    EXPECT_NE(g_gx.state_gen, state_gen);
    EXPECT_NE(g_gx.uniform_gen, uniform_gen);
    EXPECT_NE(g_gx.gl_epoch, epoch);
}

// Through the real translator: a draw after the passes binds its own
// program, vertex array and state again, so it lands in the scene.
void solid_quad(uint8_t r, uint8_t g, uint8_t b) {
    // With the identity projection set by the test, these corners reach from -1 to 1 in clip space
    // and cover the whole viewport.
    const float corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    zbtest::gx_colour_quad(corners, GXColor{r, g, b, 255});
    // Sends the batched quad to GL now, so that call counts and pixel reads made after this
    // function include it.
    pc_gx_flush_batch();
}

// Uses no fixture, so it resets the present state, the chain and the backend by hand at both ends.
// GXInit comes after the backend reset, and the assertion checks that a render target is active.
TEST(PostWithTheTranslator, TheNextDrawAppliesItsStateAgain) {
    ASSERT_TRUE(zbtest::gl_context());
    gltest::uninstall();
    zbtest::resetPresentState();
    pc_gx_reset_post();
    pc_gx_reset_backend();
    GXInit(nullptr, 0);
    ASSERT_TRUE(g_gx_backend.render_target_active);
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    GXSetProjection(identity, 1);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    // With blending, depth test and culling out of the way, the later quad simply replaces the
    // earlier one, and the final colour depends on draw order alone.
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    GXSetZMode(0, 7, 0);
    GXSetCullMode(0);
    // The first quad fills the translator's caches with its program and state. Without it the
    // second quad would bind its program anyway and prove nothing.
    solid_quad(255, 0, 0);
    const PcGxPostSettings s = with([](PcGxPostSettings& x) { x.antialias = 1; });
    pc_gx_set_post_settings(&s);
    pc_gx_set_post_allowed(1);
    ASSERT_NE(pc_gx_post_run(1), g_gx_backend.render_target_framebuffer);
    // The run returned a framebuffer other than the scene's, so the scene's is bound here for the
    // next quad to land where the pixel is read back.
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    gltest::install();
    gltest::clear();
    // The quad differs from the first in colour only. If the cached program were still believed to
    // be bound, no glUseProgram would be recorded.
    solid_quad(0, 255, 0);
    EXPECT_GE(gltest::count("glUseProgram"), 1u) << "the program is bound again";
    gltest::uninstall();
    pc_gl.glFinish();
    uint8_t px[4] = {};
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gl.glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // Green at 255 with red at 0 shows that the second quad reached the scene complete; red left
    // over would mean that it was lost or drawn with the chain's state.
    EXPECT_EQ(px[1], 255) << "green drawn over the red";
    EXPECT_EQ(px[0], 0);
    pc_gx_reset_backend();
    pc_gx_reset_post();
    zbtest::resetPresentState();
}

} // namespace
