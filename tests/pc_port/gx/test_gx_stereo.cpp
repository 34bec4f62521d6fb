// The stereo pass's uniforms: the effect fade's choice as a table, and the
// values one upload gives a program that declares the stereo uniforms (a
// plain program: multiview itself is absent on the test driver).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_stereo.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/pc_port/gx/hooks/texture.h"
#include "tests/support/fakes/pc_port/gx/hooks/vr_render.h"
#include "tests/support/gl_fixture.h"

namespace {

// The stereo values are checked in three ways here: as plain arithmetic in tables, as uniforms
// read back from a real GL program, and as log text from a child process. The table tests call the
// fade and fog functions directly and need no context. The GL tests fill the fake renderer's
// values and g_gx, run an upload, then ask GL what the linked program holds. That only works in
// order: context, entry points, link, use, then the location table the uploads write through. The
// log test needs its own process because its environment switch is read once.
TEST(GxStereo, EffectFadeChoice) {
    struct Case {
        const char* what;
        bool on;
        float distance;
        // Flag b or a can point at pair 2 and flag c at pair 3. When a pair 2 choice finds that
        // pair empty, c gets its turn: the second row has a and c set, pair2_y 0, and ends at pair
        // 3.
        bool a, b, c, no_fade;
        // A second value of 0 is what makes a pair empty; the first values stay 2 and 3 in every
        // row.
        float pair2_y, pair3_y;
        // Start, end and a switch. The switch is 0 when the effect fade is off or the test switch
        // suppresses it, yet start and distance are still written.
        float want[3];
    };
    // start 1, pair 2 = (2, pair2_y), pair 3 = (3, pair3_y).
    const Case cases[] = {
        {"fade on, flag b: pair 2", true, 5, false, true, false, false, 4, 6, {2, 4, 1}},
        {"fade on, pair 2 empty, flag c: pair 3", true, 5, true, false, true, false, 0, 6, {3, 6, 1}},
        {"fade on, nothing chosen: start and distance", true, 5, false, false, false, false, 4, 6, {1, 5, 1}},
        {"no distance: flag a picks pair 2", true, 0, true, false, true, false, 4, 6, {2, 4, 1}},
        {"test switch: as if off, flag c alone is nothing", true, 5, false, false, true, true, 4, 6, {1, 5, 0}},
        {"off and no flag: start and distance, off", false, 5, false, true, true, false, 4, 6, {1, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PcGxStereoValues v;
        v.effect_fade_on = c.on;
        v.fade_distance = c.distance;
        v.fade_start = 1;
        v.flag_a = c.a;
        v.flag_b = c.b;
        v.flag_c = c.c;
        v.pair2[0] = 2;
        v.pair2[1] = c.pair2_y;
        v.pair3[0] = 3;
        v.pair3[1] = c.pair3_y;
        // No row expects -1, so a component the function failed to write shows up.
        float out[3] = {-1, -1, -1};
        pc_gx_effect_fade(v, c.no_fade, out);
        EXPECT_FLOAT_EQ(out[0], c.want[0]);
        EXPECT_FLOAT_EQ(out[1], c.want[1]);
        EXPECT_FLOAT_EQ(out[2], c.want[2]);
    }
}

// The headset's fog: the range mapped by its scale and offset, the colour
// replaced only by one whose first component is 0 or more.
TEST(GxStereo, FogOfTheStereoPass) {
    struct Case {
        const char* what;
        // The range is scaled first and then moved: with 2 and -50, 100 becomes 150 and 400
        // becomes 750. Moving first would give 100 and 700.
        float scale, offset, colour0;
        float want_range[2];
        float want_red;
    };
    // The game's fog: 100..400, red 0.5.
    const Case cases[] = {
        {"neutral values: the game's fog", 1, 0, -1, {100, 400}, 0.5f},
        {"scaled and moved", 2, -50, -1, {150, 750}, 0.5f},
        {"a colour of the renderer's", 1, 0, 0.25f, {100, 400}, 0.25f},
        {"first component 0 still counts", 1, 0, 0.0f, {100, 400}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PcGxStereoFog fog;
        fog.scale = c.scale;
        fog.offset = c.offset;
        fog.color[0] = c.colour0;
        // Green is 0.75 in every row, even where red is -1. That shows the first component decides
        // for the colour as a whole.
        fog.color[1] = 0.75f;
        // Range and colour are changed in place, so they must start afresh from the game's values
        // for each row.
        float range[2] = {100, 400};
        float colour[3] = {0.5f, 0.5f, 0.5f};
        pc_gx_stereo_fog(fog, range, colour);
        EXPECT_FLOAT_EQ(range[0], c.want_range[0]);
        EXPECT_FLOAT_EQ(range[1], c.want_range[1]);
        EXPECT_FLOAT_EQ(colour[0], c.want_red);
        EXPECT_FLOAT_EQ(colour[1], c.colour0 >= 0 ? 0.75f : 0.5f);
    }
}

// The sum has no visual meaning. It makes every uniform contribute to an output, because a linker
// may drop unused ones, and a dropped uniform has no location to upload to or read from.
const char* const kVertex = R"(#version 330
uniform mat4 uEyeProj[2];
uniform vec2 uVrNearFade;
uniform vec3 uVrEffectFade;
uniform int uVrScreenTc;
uniform vec4 uVrClip;
uniform float uVrClipTop;
uniform vec4 uVrDetail;
uniform mat4 uVrViewToWorld;
uniform vec4 uFogParams;
uniform vec4 uFogColour;
out vec4 vSum;
void main() {
    vec4 p = uEyeProj[0] * uEyeProj[1] * uVrViewToWorld * vec4(1.0);
    vSum = p + vec4(uVrNearFade, uVrEffectFade.xy) + uVrClip + uVrDetail + vec4(uVrEffectFade.z, uVrClipTop,
           float(uVrScreenTc), 0.0) + uFogParams + uFogColour;
    gl_Position = p;
}
)";
// Reading vSum keeps the vertex sum alive, and the texture fetch does the same for the detail
// sampler.
const char* const kFragment = R"(#version 330
uniform sampler2D uVrDetailTex;
in vec4 vSum;
out vec4 colour;
void main() { colour = vSum + texture(uVrDetailTex, vec2(0.5)); }
)";

// The compile status is not read here. A shader that failed to compile makes the link fail, which
// the linked check in SetUp reports.
GLuint compile(GLenum kind, const char* text) {
    const GLuint s = pc_gl.glCreateShader(kind);
    pc_gl.glShaderSource(s, 1, &text, nullptr);
    pc_gl.glCompileShader(s);
    return s;
}

// Gives each test a fresh program that is linked, in use and known to the location table, on top
// of the state set up by GxTest.
class GxStereoGl : public gxtest::GxTest {
protected:
    void SetUp() override {
        GxTest::SetUp();
        ASSERT_TRUE(zbtest::gl_context());
        // Entry points can be looked up only once a context exists, and the calls below go through
        // them. Later tests find them loaded and skip this.
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        program_ = pc_gl.glCreateProgram();
        pc_gl.glAttachShader(program_, compile(GL_VERTEX_SHADER, kVertex));
        pc_gl.glAttachShader(program_, compile(GL_FRAGMENT_SHADER, kFragment));
        pc_gl.glLinkProgram(program_);
        GLint linked = 0;
        pc_gl.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        ASSERT_EQ(linked, 1);
        // glUniform calls write to the program in use, so it has to be current before any upload.
        pc_gl.glUseProgram(program_);
        // Locations belong to one program. Without this refill the uploads would use those of the
        // previous test's program.
        pc_gx_fetch_uniform_locations(program_, &g_gx_current_locations);
    }
    void TearDown() override {
        // GL defers deleting a program that is still in use, so it is released first.
        pc_gl.glUseProgram(0);
        pc_gl.glDeleteProgram(program_);
        GxTest::TearDown();
    }
    // n must be at least the number of components in the uniform, 16 for a mat4, because GL writes
    // the whole value into the vector. A name without a location writes nothing and leaves -99 in
    // place.
    std::vector<float> floats(const char* name, int n) {
        // The translator reads no float uniform back: the test fetches it.
        using GetUniformfv = void(APIENTRY*)(GLuint, GLint, GLfloat*);
        // Looked up once, on the first call, by which time SetUp has made sure of a context.
        static const auto get = reinterpret_cast<GetUniformfv>(SDL_GL_GetProcAddress("glGetUniformfv"));
        std::vector<float> v(static_cast<size_t>(n), -99.0f);
        get(program_, pc_gl.glGetUniformLocation(program_, name), v.data());
        return v;
    }
    // Also serves for samplers, whose value is the texture unit they read from.
    int integer(const char* name) {
        GLint v = -99;
        pc_gl.glGetUniformiv(program_, pc_gl.glGetUniformLocation(program_, name), &v);
        return v;
    }
    GLuint program_ = 0;
};

// A perspective projection: each eye's frustum times its eye matrix; an
// orthographic one goes to both eyes unchanged, and the clip circle then
// stays off.
TEST_F(GxStereoGl, OneUploadFillsTheStereoUniforms) {
    zbtest::fake::gx::VrRender& vr = zbtest::fake::gx::vr_render();
    for (int eye = 0; eye < 2; ++eye) {
        // Tangents of -1 and 1 on both axes make a symmetric frustum with scale 1, so an eye's
        // shift reaches the projection unscaled.
        vr.eye_params.tangents[eye][0] = -1;
        vr.eye_params.tangents[eye][1] = 1;
        vr.eye_params.tangents[eye][2] = -1;
        vr.eye_params.tangents[eye][3] = 1;
    }
    // Element 3 is the end of the matrix's first row. In the column-major uniform that x shift
    // appears at index 12, and 1 * 2 gives the 2 expected there.
    vr.eye_params.eye_matrix[1][3] = 2; // eye 1 moved along x
    PcGxStereoValues& v = vr.stereo_values;
    v.near_fade[0] = 0.25f;
    v.near_fade[1] = 0.5f;
    v.clip_circle = true;
    v.clip[0] = 1;
    v.clip[1] = 2;
    v.clip[2] = 9;
    v.clip_top = 7;
    v.detail_on = true;
    v.detail_texture = false; // no texture: the neutral detail
    v.view_to_world[12] = 5;
    const float n = 1, f = 100;
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    pc_gx_upload_stereo_uniforms(perspective);
    float eyes[2][16];
    // The expected matrices come from the function itself, so comparing them proves only that the
    // upload delivers them. The literal 2 further down checks the arithmetic.
    pc_gx_eye_projections(perspective, eyes);
    // GL returns one array element per query, so each eye is asked for by its own indexed name.
    const std::vector<float> eye1 = floats("uEyeProj[1]", 16);
    EXPECT_FLOAT_EQ(eye1[12], eyes[1][12]);
    EXPECT_NEAR(eye1[12], 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(floats("uEyeProj[0]", 16)[10], eyes[0][10]);
    EXPECT_EQ(floats("uVrNearFade", 2), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(floats("uVrClip", 4), (std::vector<float>{1, 2, 9, 0}));
    EXPECT_FLOAT_EQ(floats("uVrClipTop", 1)[0], 7.0f);
    EXPECT_EQ(floats("uVrDetail", 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(floats("uVrViewToWorld", 16)[12], 5.0f);
    EXPECT_EQ(integer("uVrDetailTex"), kPcGxDetailTextureUnit);
    EXPECT_EQ(integer("uVrScreenTc"), static_cast<int>(pc_gx_screen_texgen_mask()));

    const float ortho[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    // The clip circle is still switched on and the program still holds 1, 2, 9 from the first
    // upload. The upload therefore has to write zeros, not merely skip the uniform.
    pc_gx_upload_stereo_uniforms(ortho);
    const std::vector<float> both0 = floats("uEyeProj[0]", 16), both1 = floats("uEyeProj[1]", 16);
    EXPECT_EQ(both0, std::vector<float>(ortho, ortho + 16));
    // Eye 1's shift of 2 must not appear: both eyes get the given matrix as it is.
    EXPECT_EQ(both1, both0);
    EXPECT_EQ(floats("uVrClip", 4), (std::vector<float>{0, 0, 0, 0})) << "no clip circle under an orthographic one";
}

// The fog uniforms of a draw: the headset's in the stereo pass, the game's
// otherwise.
TEST_F(GxStereoGl, FogUniformsInTheStereoPassAndOutsideIt) {
    g_gx.fog_start = 100;
    g_gx.fog_end = 400;
    // Near and far go through unchanged in both passes; only start and end are mapped by the
    // headset's scale and offset.
    g_gx.fog_near = 1;
    g_gx.fog_far = 1000;
    g_gx.fog_color[0] = 0.5f;
    zbtest::fake::gx::VrRender& vr = zbtest::fake::gx::vr_render();
    vr.stereo_fog.scale = 2;
    vr.stereo_fog.offset = -50;
    vr.stereo_fog.color[0] = 0.25f;
    // This flag alone selects the source. The headset values stay set for the second upload, which
    // must ignore them.
    vr.stereo_world_pass = true;
    pc_gx_upload_lighting_and_texgen_uniforms();
    EXPECT_EQ(floats("uFogParams", 4), (std::vector<float>{150, 750, 1, 1000}));
    EXPECT_EQ(floats("uFogColour", 4), (std::vector<float>{0.25f, 0, 0, 1}));
    vr.stereo_world_pass = false;
    pc_gx_upload_lighting_and_texgen_uniforms();
    // Getting 100 and 400 back also shows that the stereo upload mapped copies and left the fog in
    // g_gx alone.
    EXPECT_EQ(floats("uFogParams", 4), (std::vector<float>{100, 400, 1, 1000}));
    EXPECT_EQ(floats("uFogColour", 4), (std::vector<float>{0.5f, 0, 0, 1}));
}

// Runs only as a child with BRIMWATER_DEBUG_EFB set (read once): stage 0
// samples the frame-buffer copy through a position generator under a
// perspective projection, so coordinate 0 is a screen texgen.
TEST_F(GxStereoGl, ScreenTexgenLogChild) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxStereoGl.ScreenTexgenLog";
    // The same name, 77, is given to the current copy and to map 0 below. That match is what makes
    // stage 0 a reader of the frame-buffer copy.
    zbtest::fake::gx::present().copies.current = 77;
    zbtest::fake::gx::present().projection.m[11] = -1;
    zbtest::fake::gx::texture().map_loaded[0] = true;
    zbtest::fake::gx::texture().map_gl_name[0] = 77;
    GXTevStage& s = g_gx.tev_stages[0];
    s.tex_enabled = 1;
    s.tex_map = 0;
    s.tex_coord = 0;
    g_gx.texgens[0] = GXTexGen{1, static_cast<int32_t>(GX_TG_MTX3x4), static_cast<int32_t>(GX_TG_SRC_POS), 0, 125, 0};
    // The log prints this number as it is (mtx 2) and then lists all three indirect matrices as M0
    // to M2, so the 0.5 and the exponent -3 set below appear under M1.
    g_gx.tev_ind[0].matrix = 2;
    g_gx.ind_matrices[1].m[0][0] = 0.5f;
    g_gx.ind_matrices[1].scale_exp = -3;
    g_gx.ind_stage_count = 1;
    // Coordinate, map and the two scales, in that order; the log shows them as map 2 coord 1 scale
    // 3,4.
    g_gx.ind_orders[0] = GXIndOrder{1, 2, 3, 4};
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0};
    for (int i = 0; i < 400; ++i) pc_gx_upload_stereo_uniforms(perspective);
    // -1 is GL's mark for a uniform the program lacks. The next 200 uploads should report that
    // once and must not add another screen texgen line, since the parent counts exactly two.
    g_gx_current_locations.loc[kUVrScreenTc] = -1;
    for (int i = 0; i < 200; ++i) pc_gx_upload_stereo_uniforms(perspective);
    std::fflush(stdout);
}

TEST(GxStereoEfb, ScreenTexgenLog) {
    zbtest::ChildOptions o;
    o.env["BRIMWATER_DEBUG_EFB"] = "1";
    const zbtest::ChildResult r = zbtest::run_self("GxStereoGl.ScreenTexgenLogChild", o);
    // A skipped child would also exit with 0, so it is the text checks below that prove its body
    // ran.
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The mask 0x1 is bit 0, for coordinate 0. The rest of the line repeats the state set in the
    // child, so a change there has to be made here too.
    const std::string line =
        "[EFB] screen texgens 0x1 (stages 1): s0[map 0 coord 0 tex 77 pair type 0 src 0] ind[s0 st0 fmt 0 bias 0 "
        "mtx 2] M0[0.000 0.000 0.000 / 0.000 0.000 0.000]x2^0 M1[0.500 0.000 0.000 / 0.000 0.000 0.000]x2^-3 "
        "M2[0.000 0.000 0.000 / 0.000 0.000 0.000]x2^0 indtex0[map 2 coord 1 scale 3,4]\n";
    EXPECT_EQ(gxtest::occurrences(r.out, line), 2u) << "every 200th of 400 draws\n" << r.out;
    const std::string missing = "[EFB] a screen texgen draw whose program has no uVrScreenTc\n";
    EXPECT_NE(r.out.find(missing), std::string::npos) << r.out;
    // First and last occurrence being the same means there is one. The check before it is needed
    // because both searches would also agree if the text were absent.
    EXPECT_EQ(r.out.find(missing), r.out.rfind(missing)) << "once in 200 draws";
}

} // namespace
