// The batch flush's draw probes and the texture-generator sampling log. Their
// variables are read once, so each configuration runs the same short scene in
// a fresh child of this program and the parent reads what it printed.
#include <SDL_opengl.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Env = std::map<std::string, std::string>;

// A 4 x 2 texture; the quads sample its first texel (blue), alphas differ.
constexpr uint8_t kTexels[4 * 2 * 4] = {
    0,  0,  255, 255, 10, 20, 30, 0, 40, 50, 60, 9,   70, 80, 90, 8,
    11, 12, 13,  200, 14, 15, 16, 1, 17, 18, 19, 255, 21, 22, 23, 100,
};

// Returns a texture with a single level and leaves unit binding 0 behind. The caller owns the
// name.
GLuint make_texture() {
    GLuint tex = 0;
    pc_gl.glGenTextures(1, &tex);
    pc_gl.glBindTexture(GL_TEXTURE_2D, tex);
    pc_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
    // GL's default minifying filter expects mipmaps, and without them this texture would be
    // incomplete. Nearest filtering also keeps the sampled texel exact, which the colour checks
    // rely on.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

// Frame 0: red, red again (nothing changes), green. Frame 1: the texture in
// map 0 modulating white (blue), the same again, then twelve merged grey
// quads (72 vertices, dark blue). The texture's GL name goes to stdout.
void scene() {
    // The render size follows the real GL surface, so the viewport and the pixels that the probes
    // read agree with what is drawn.
    zbtest::fake::gx::Present& present = zbtest::fake::gx::present();
    present.render_width = zbtest::gl_width();
    present.render_height = zbtest::gl_height();
    gxtest::draw_quad({255, 0, 0, 255});
    gxtest::draw_quad({255, 0, 0, 255});
    gxtest::draw_quad({0, 255, 0, 255});
    present.frame_number = 1;
    const GLuint tex = make_texture();
    // GL chooses the name at run time, so the parent has to learn it from here to build its
    // expected lines.
    std::printf("texture=%u\n", tex);
    zbtest::fake::gx::texture().map_loaded[0] = true;
    zbtest::fake::gx::texture().map_gl_name[0] = tex;
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
    // Zero, texture, rasterised, zero multiplies the two: the blue texel stays 0,0,255 under white
    // and becomes 0,0,128 under grey 128.
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ZERO);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_RAS, GX_AIN_ZERO);
    gxtest::draw_quad({255, 255, 255, 255});
    gxtest::draw_quad({255, 255, 255, 255});
    for (int i = 0; i < 12; ++i) gxtest::draw_quad({128, 128, 128, 255}, false);
    // The twelve quads are still gathered in one open batch here; the flush draws them before the
    // child exits. The scene thus has six batches: three untextured, then three textured.
    pc_gx_flush_batch();
}

// Counts hits anywhere in the text, not lines. The bracketed tags searched for cannot overlap
// themselves, so each printed tag counts once.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The n-th (from 0) line that starts with `prefix`; empty when there is none.
std::string nth_line(const std::string& text, const std::string& prefix, size_t n) {
    // Each pass moves to the next hit, so n = 2 skips two. The newline stays in the result, which
    // lets a caller check where a line ends.
    size_t at = text.find(prefix);
    for (; at != std::string::npos && n > 0; --n) at = text.find(prefix, at + 1);
    if (at == std::string::npos) return {};
    return text.substr(at, text.find('\n', at) - at + 1);
}

zbtest::ChildResult run_scene(const Env& env) {
    zbtest::ChildOptions o;
    o.env = env;
    // An inherited verbose switch would turn on descriptions by itself and upset the counts, so it
    // is removed unless the case sets it.
    if (!env.count("ZIBBET_VERBOSE")) o.unset_env = {"ZIBBET_VERBOSE"};
    return zbtest::run_self("GxDrawProbes.Scene", o);
}

class GxDrawProbes : public gxtest::GxDrawTest {};

// One configuration and what it must print. The list of pieces may be shorter than the number of
// descriptions; the remaining lines are then only counted.
struct TriggerCase {
    const char* what;
    Env env;
    size_t descriptions;
    // Pieces of the n-th description line, in order of the lines.
    std::vector<std::string> lines;
};

// Plays both parts: as a child it runs the scene, as the parent it starts one child for each
// configuration.
TEST_F(GxDrawProbes, Scene) {
    if (zbtest::is_child()) {
        scene();
        // Leaves before the parent's part, which would otherwise start further children from
        // within the child.
        std::exit(0);
    }
    // These match a description by its first vertex and colour. The merged batch is told apart by
    // its vertex count, 12 * 6 = 72.
    const std::string red = "v0=(-1.0,-1.0,0.0)r=255 g=0 b=0 a=255 ";
    const std::string green = "v0=(-1.0,-1.0,0.0)r=0 g=255 b=0 a=255 ";
    const std::string white = "v0=(-1.0,-1.0,0.0)r=255 g=255 b=255 a=255 ";
    const std::string grey = "verts=72 ";
    // Of the six batches, the pixel rule picks the four that change the pixel. With a countdown of
    // one, the batch after a change is described as well: red, its repeat, green, white, its
    // repeat, and then the limit of 5 cuts off the grey batch. The draw number counts
    // descriptions, not batches, and does not restart with a frame, so the first textured quad is
    // draw 2 in the pixel case although three batches came before it.
    const TriggerCase cases[] = {
        {"every draw, up to the limit", {{"ZIBBET_PROBE_DRAWS", "2"}}, 2, {"frame=0 draw 0: mode=TRI verts=6 ", red}},
        {"no limit: nothing", {{"ZIBBET_PROBE_PIXEL", "3,3"}}, 0, {}},
        {"by pixel: the unchanged repeats never trigger",
         {{"ZIBBET_PROBE_DRAWS", "10"}, {"ZIBBET_PROBE_PIXEL", "3,3"}},
         4,
         {red, green, "frame=1 draw 2: ", grey}},
        {"by pixel with a countdown of one, stopped by the limit",
         {{"ZIBBET_PROBE_DRAWS", "5"}, {"ZIBBET_PROBE_PIXEL", "3,3"}, {"ZIBBET_PROBE_AFTER", "1"}},
         5,
         {red, red, green, white, white}},
        {"by texture size", {{"ZIBBET_PROBE_DRAWS", "10"}, {"ZIBBET_PROBE_TEXSIZE", "4x2"}}, 3, {white, white, grey}},
        {"another texture size", {{"ZIBBET_PROBE_DRAWS", "10"}, {"ZIBBET_PROBE_TEXSIZE", "2x4"}}, 0, {}},
        {"size and pixel both",
         {{"ZIBBET_PROBE_DRAWS", "10"}, {"ZIBBET_PROBE_TEXSIZE", "4x2"}, {"ZIBBET_PROBE_PIXEL", "3,3"}},
         2,
         {white, grey}},
        {"from frame 1", {{"ZIBBET_PROBE_DRAWS", "10"}, {"ZIBBET_PROBE_FRAME", "1"}}, 3, {"frame=1 draw 0: ", white}},
        {"the verbose default of 25", {{"ZIBBET_VERBOSE", ""}}, 6, {red}},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const zbtest::ChildResult r = run_scene(c.env);
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_EQ(count(r.out, "[PC Probe] "), c.descriptions) << r.out;
        // Piece i is looked for in description i, so the order is checked along with the text.
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_NE(nth_line(r.out, "[PC Probe] ", i).find(c.lines[i]), std::string::npos) << i << "\n" << r.out;
    }
}

// Reads the four descriptions of the pixel case in detail, each with its pixel line. Vertex
// positions of the quad cover the probed pixel in every batch, so the colour there is the colour
// just drawn.
TEST_F(GxDrawProbes, PixelLinesAndTheDrawLine) {
    const zbtest::ChildResult r = run_scene({{"ZIBBET_PROBE_DRAWS", "10"}, {"ZIBBET_PROBE_PIXEL", "3,3"}});
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    const char* wanted[] = {"now 255,0,0 ", "now 0,255,0 ", "now 0,0,255 ", "now 0,0,128 "};
    for (size_t i = 0; i < 4; ++i) {
        const std::string line = nth_line(r.out, "[PC ProbePixel] ", i);
        EXPECT_NE(line.find(wanted[i]), std::string::npos) << line;
        EXPECT_NE(line.find(" vp=0,0,64,64 rh=64\n"), std::string::npos) << line;
    }
    // The 8 is the length of "texture=", so the conversion starts at the digits and stops at the
    // line end.
    const unsigned tex = static_cast<unsigned>(std::atoi(r.out.c_str() + r.out.find("texture=") + 8));
    // The text ends before the fast-path value, so that value is not pinned here.
    const std::string tail = " tex0uv=(0.000,0.000) uvrange=(0.00..0.00,0.00..0.00) fastPath=";
    // Description 2 is the first textured quad, after red and green.
    const std::string line = nth_line(r.out, "[PC Probe] ", 2);
    EXPECT_NE(line.find(" win=0,0,255 tl=0,0,255 "), std::string::npos) << line;
    EXPECT_NE(line.find(" depth=0 blend=0 cull=0 cm=1,1,1,1 "), std::string::npos) << line;
    EXPECT_NE(line.find(" port={" + std::to_string(tex) + ",0,0,0,0,0,0,0} hasTex={1,0,0,0,0,0,0,0}"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(" tex={" + std::to_string(tex) + ","), std::string::npos) << line;
    EXPECT_NE(line.find(tail), std::string::npos) << line;
    EXPECT_NE(line.find(" alphaC0=7 ref0=0.0 alphaOp=0 tevStages=1\n"), std::string::npos) << line;
}

TEST_F(GxDrawProbes, TevStateVerticesAndTextureDump) {
    // The child writes its dumps into the parent's directory, which must live until the files have
    // been read below.
    zbtest::TempDir dir;
    const zbtest::ChildResult r = run_scene({{"ZIBBET_PROBE_DRAWS", "10"},
                                             {"ZIBBET_PROBE_TEXSIZE", "4x2"},
                                             {"ZIBBET_PROBE_TEV", "1"},
                                             {"ZIBBET_PROBE_VERTS", "1"},
                                             {"ZIBBET_PROBE_TEXDUMP", dir.path().string()}});
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    const std::string tex = std::to_string(std::atoi(r.out.c_str() + r.out.find("texture=") + 8));
    EXPECT_EQ(count(r.out, "[PC ProbeTEV] "), 3u);
    const std::string tev = nth_line(r.out, "[PC ProbeTEV] ", 0);
    // Position 0 is required, so the line has to begin with exactly this text; the later parts are
    // only searched for. The inputs c=[15,8,10,15] are the scene's zero, texture, rasterised,
    // zero.
    EXPECT_EQ(tev.find("[PC ProbeTEV] stages=1 | s0 map=0 tc=0 en=1 ras=0 c=[15,8,10,15] op=0 bias=0 sc=0 out=0 "
                       "a=[7,4,5,7] aop=0 aout=0 kc=0 ka=0 | chan0 en=0 matSrc=1 ambSrc=0 lights=0 "
                       "mat=1.00,1.00,1.00,1.00 amb=0.00,0.00,0.00 | unit0 gl=" +
                       tex + " 4x2 | swap0=0123 | swap1=0003"),
              0u)
        << tev;
    EXPECT_NE(tev.find(" swap3=2223 s0:ras=0,tex=0 | chan1 en=0 "), std::string::npos) << tev;
    EXPECT_NE(tev.find(" | fog req=0 allowed=0 0..0 view 0..0 col=0.00,0.00,0.00 | texgen0 act=0 type=1 src=4 mtx=0 "
                       "loaded=0 m=[1 0 0 0 | 0 1 0 0] | konst0=1.00,1.00,1.00,1.00 prev=0.00,0.00,0.00,0.00 "),
              std::string::npos)
        << tev;
    // Two described batches of 6 vertices; the 72-vertex one prints none.
    EXPECT_EQ(count(r.out, "[PC ProbeV] "), 12u);
    EXPECT_EQ(nth_line(r.out, "[PC ProbeV] ", 0),
              "[PC ProbeV] (-1.0,-1.0,0.0) rgba=1.00,1.00,1.00,1.00 slot=0 uv=(0.000,0.000)\n");
    // Binary PPM holds three bytes a pixel and has no alpha, so alpha goes to a PGM of the same
    // size. Both headers give width, height and the maximum 255.
    std::string ppm = "P6\n4 2\n255\n", pgm = "P5\n4 2\n255\n";
    for (int i = 0; i < 8; ++i) {
        // Splits each RGBA texel: the first puts 0, 0, 255 into the colour picture and 255 into
        // the alpha picture.
        ppm.append(reinterpret_cast<const char*>(kTexels + 4 * i), 3);
        pgm.push_back(static_cast<char>(kTexels[4 * i + 3]));
    }
    EXPECT_EQ(zbtest::TempDir::read(dir / ("tex_" + tex + "_4x2.ppm")), ppm);
    EXPECT_EQ(zbtest::TempDir::read(dir / ("tex_" + tex + "_4x2_a.pgm")), pgm);
    // A finished dump must leave no temporary file beside it.
    EXPECT_FALSE(std::filesystem::exists(dir / ("tex_" + tex + "_4x2.ppm.tmp")));
}

// Each small batch is compared with the picture before it. The first quad fills the surface, so
// all 64 * 64 = 4096 pixels change and the box runs from 0 to 63 both ways.
TEST_F(GxDrawProbes, PixelDifference) {
    const zbtest::ChildResult r = run_scene({{"ZIBBET_PROBE_DIFF", ""}});
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    const std::string tex = std::to_string(std::atoi(r.out.c_str() + r.out.find("texture=") + 8));
    EXPECT_EQ(count(r.out, "[PC ProbeDiff] frame="), 5u) << "the 72-vertex batch is not compared\n" << r.out;
    EXPECT_EQ(nth_line(r.out, "[PC ProbeDiff] frame=", 0),
              "[PC ProbeDiff] frame=0 verts=6 changed=4096 bbox=(0,0)-(63,63) of 64x64 mtx=0 view=(-1.0,-1.0,0.0) "
              "ndc=(-1.00,-1.00,0.00) w=1.00\n");
    // With no changed pixel the box is inverted: its minimum, 2 to the power 30, lies above its
    // maximum of -1.
    EXPECT_NE(
        nth_line(r.out, "[PC ProbeDiff] frame=", 1).find(" changed=0 bbox=(1073741824,1073741824)-(-1,-1) of 64x64 "),
        std::string::npos);
    // The unchanged repeat of the textured quad says what unit 0 holds.
    EXPECT_EQ(count(r.out, "[PC ProbeDiff]   unit0"), 1u) << r.out;
    EXPECT_NE(r.out.find("[PC ProbeDiff]   unit0 real=" + tex + " record=" + tex + " boundCache=" + tex + "\n"),
              std::string::npos)
        << r.out;
    // The red bytes add up to 183, and 183 / 8 is cut to 22. Of the eight alphas 255, 9, 200, 255
    // and 100 count as opaque while 8, 1 and 0 do not, so the texels with 9 and 8 pin the
    // threshold.
    EXPECT_NE(r.out.find("[PC ProbeDiff]   tex0 gl=" + tex + " 4x2 opaque=5/8 meanR=22 uv0=(0.00,0.00)\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("[PC Probe] "), std::string::npos) << "descriptions are off";
}

// Only the 1300 uploads with source 0 count, which gives lines at 600 and 1200. If the 700 uploads
// with source 1 counted too, the total of 2000 would give a third line at 1800.
TEST_F(GxDrawProbes, PhantomEvery600thPositionProjection) {
    if (zbtest::is_child()) {
        // The three rows have distinct values and appear in the log as S, T and Q, so swapped rows
        // or columns would show.
        const float m[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {0.5f, 0, 0, 1}};
        pc_gx_load_tex_mtx(m, 3);
        g_gx.tev_stage_count = 2;
        GXTexGen& g = g_gx.texgens[0];
        g.enabled = 1, g.func = 0, g.mtx = 3;
        g.src = 1; // projected normals are not counted
        for (int i = 0; i < 700; ++i) pc_gx_upload_lighting_and_texgen_uniforms();
        g.src = 0;
        for (int i = 0; i < 1300; ++i) pc_gx_upload_lighting_and_texgen_uniforms();
        std::exit(0);
    }
    zbtest::ChildOptions o;
    o.env["ZIBBET_PHANTOM_DEBUG"] = "";
    // The name must be this test's own, since the child enters the same body and takes the branch
    // above.
    const zbtest::ChildResult r = zbtest::run_self("GxDrawProbes.PhantomEvery600thPositionProjection", o);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    const std::string line =
        "[PHANTOM-GL] mtx=3 palette=0 baked=0 stages=2 | S 1.000 2.000 3.000 4.000 | T 5.000 "
        "6.000 7.000 8.000 | Q 0.500 0.000 0.000 1.000\n";
    EXPECT_EQ(count(r.err, "[PHANTOM-GL] "), 2u) << r.err;
    EXPECT_EQ(nth_line(r.err, "[PHANTOM-GL] ", 0), line);
}

} // namespace
