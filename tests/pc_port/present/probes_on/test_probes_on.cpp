// The probes with their switches on (read once: this program's own
// configuration): the title probe's heartbeat and black sides, the
// file-select probe's arming, scans and deduplicated pcr lines, and the font
// glyph trace's registry lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/present/present.h"
#include "pc_port/present/present_2d.h"
#include "pc_port/present/probes.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/pc_port/present/present_fixture.h"

namespace {

// The program's configuration, set before anything asks: the switches are
// read on their first question. (Set here rather than as the test's
// environment: a test's ENVIRONMENT property carries only one variable
// through test discovery.)
const bool g_switches_on = [] {
    // The last argument 1 replaces a value inherited from the shell, so the switches are the same
    // however the program is started. Initialisers within one source file run in order, so this
    // happens before the tests below are even registered.
    setenv("ZIBBET_TITLE_DEBUG", "1", 1);
    setenv("ZIBBET_FILESEL_DEBUG", "1", 1);
    setenv("ZIBBET_FONT_DEBUG", "1", 1);
    return true;
}();

// Adds scene painting and text counting to the shared fixture. It makes no scene itself: each test
// here that needs one calls makeScene with its own size.
class ProbesOn : public zbtest::PresentGl {
protected:
    // The scene white in its middle, black in its outer tenth on each side
    // (or all grey).
    void paint(bool black_sides) {
        fillScene(0.5f, 0.5f, 0.5f);
        if (!black_sides) return;
        // The white fill has to come first, because fillScene switches the scissor test off and
        // clears the whole target. The two boxes after it suit only a 200x100 scene: x 0 to 19 and
        // x 180 to 199 are a tenth of the width each.
        fillScene(1, 1, 1);
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_framebuffer_);
        pc_gl.glEnable(GL_SCISSOR_TEST);
        pc_gl.glClearColor(0, 0, 0, 1);
        pc_gl.glScissor(0, 0, 20, 100);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        pc_gl.glScissor(180, 0, 20, 100);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        pc_gl.glDisable(GL_SCISSOR_TEST);
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search goes on one character after each hit, so overlapping matches count too: "aa"
        // is found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(ProbesOn, TitleHeartbeatAndBlackSides) {
    makeScene(200, 100);
    testing::internal::CaptureStdout();
    paint(false);
    pc_gx_present();
    pc_gx_title_probe("first"); // heartbeat 1: a report
    pc_gx_title_probe("again"); // the same frame keeps its report flag
    pc_gx_present();
    pc_gx_title_probe("grey"); // heartbeat 2, grey sides: nothing
    paint(true);
    pc_gx_present();
    pc_gx_title_probe("sides"); // heartbeat 3, black sides: a report anyway
    const std::string out = testing::internal::GetCapturedStdout();
    // Four probe calls are made in this test, yet the banner may appear only once.
    EXPECT_EQ(count(out, "ZIBBET_TITLE_DEBUG: title crop probe on"), 1u) << out;
    EXPECT_NE(out.find("[PC Port] TITLE first: ui43=0 hudWide=0 menuWide=1 virtW="), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Port] TITLE again: "), std::string::npos);
    EXPECT_EQ(out.find("TITLE grey"), std::string::npos) << out;
    EXPECT_NE(out.find("rt=200x100"), std::string::npos);
    EXPECT_NE(out.find(" SIDES_BLACK\n"), std::string::npos) << out;
    // The percentages are of the 200 pixel width. 5% is x=10, inside the left black strip, and 95%
    // is x=190, inside the right one; 15% is x=30 and 85% is x=170, both in the white middle.
    EXPECT_NE(
        out.find("[PC Port] TITLE sides scan y=30: 5%=(0,0,0) 15%=(255,255,255) 25%=(255,255,255) 50%=(255,255,255) "
                 "75%=(255,255,255) 85%=(255,255,255) 95%=(0,0,0)\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("[PC Port] TITLE first: gl vp=("), std::string::npos);
}

TEST_F(ProbesOn, FileselArmsOncePerSixtyCheckpointsAndScans) {
    makeScene(200, 100);
    fillScene(0, 1, 0);
    testing::internal::CaptureStdout();
    pc_gx_filesel_checkpoint("other"); // only "before_slots" counts
    EXPECT_FALSE(pc_gx_filesel_armed());
    pc_gx_filesel_checkpoint("before_slots"); // checkpoint 1: armed
    EXPECT_TRUE(pc_gx_filesel_armed());
    pc_gx_filesel_fx_camera(1.5f, 640, 480);
    // These 59 calls take the count from 1 to 60, so the next one is number 61 and opens a new
    // period of sixty. The "other" checkpoint above must not have counted, or the arming would
    // come one call early.
    for (int i = 0; i < 59; ++i) pc_gx_filesel_checkpoint("before_slots");
    EXPECT_FALSE(pc_gx_filesel_armed()) << "checkpoints 2 to 60";
    pc_gx_filesel_fx_camera(1.5f, 640, 480); // not armed: nothing
    pc_gx_filesel_checkpoint("before_slots");
    EXPECT_TRUE(pc_gx_filesel_armed()) << "checkpoint 61";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "file-select stain probe on (once per second)"), 1u);
    // One line for each armed checkpoint, 1 and 61. No post record was noted in this test, so both
    // say there is none.
    EXPECT_EQ(count(out, "[PC Port] FILESEL post_ortho: none this frame (post has not run yet)\n"), 2u) << out;
    // Once, although the camera was reported twice: the second report came while the probe was not
    // armed. The 1.500 is the aspect passed in; 640/480 gives the 1.333 named for comparison.
    EXPECT_EQ(count(out, "[PC Port] FILESEL fxCam: aspect=1.500 screen=640x480 (4:3 would be 1.333)"), 1u) << out;
    EXPECT_NE(out.find("[PC Port] FILESEL before_slots: 200x100 aspect="), std::string::npos) << out;
    // The sample points follow from the 200x100 size: L is 5% across (10), R is 95% (190), both
    // 30% down the height, and C is the middle. The match stops at "z=" because fillScene clears
    // colour only and leaves the depth undefined.
    EXPECT_NE(out.find("[PC Port] FILESEL before_slots L=(10,30) rgb=(0,255,0) a=255 z="), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Port] FILESEL before_slots R=(190,30) rgb=(0,255,0)"), std::string::npos);
    EXPECT_NE(out.find("[PC Port] FILESEL before_slots C=(100,50) rgb=(0,255,0)"), std::string::npos);
    EXPECT_NE(out.find("[PC Port] FILESEL before_slots scan y=30: 5%=(0,255,0) 15%=(0,255,0)"), std::string::npos);
}

TEST_F(ProbesOn, FileselPostRecordOfThisFrameAndPcrLinesOncePerPeriod) {
    makeScene(64, 64);
    PcGxFileselPostRecord post;
    // The record carries the current frame number, so the checkpoint prints it as this frame's
    // post instead of the "none this frame" line.
    post.frame = pc_gx_frame_number();
    post.draws = 3;
    post.near_z = 1.0f;
    post.far_z = 500.0f;
    post.inv_p[0] = 0.75f;
    post.inv_p[1] = 1.0f;
    post.viewport[2] = 64;
    post.viewport[3] = 64;
    pc_gx_filesel_note_post(post);
    testing::internal::CaptureStdout();
    pc_gx_filesel_trace_pcr(0x54, 1, 2, 1.0f); // not tracing: nothing
    pc_gx_filesel_checkpoint("before_slots");
    pc_gx_filesel_trace_draws(true);
    EXPECT_TRUE(pc_gx_filesel_tracing_draws());
    // Three identical combinations, which must give one line between them.
    for (int i = 0; i < 3; ++i) pc_gx_filesel_trace_pcr(0x54, 1, 2, 1.0f);
    // Twenty more combinations, all different from each other and from 0x54, make 21 in this
    // period. With the limit of 12, the 0x54 line and eleven of these get printed.
    for (uint8_t b = 0; b < 20; ++b) pc_gx_filesel_trace_pcr(b, 0, 0, 0.5f);
    const std::string out = testing::internal::GetCapturedStdout();
    // The test puts no sample colours on the record, so L, C and the scan below are expected as
    // zeros.
    EXPECT_NE(out.find("[PC Port] FILESEL post_ortho: draws=3 near=1.0 far=500.0 invP=(0.750,1.000) vp=(0,0,64,64) "
                       "L=(0,0,0) C=(0,0,0)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[PC Port] FILESEL post_ortho scan: 5%=(0,0,0)"), std::string::npos);
    // The blend byte is shown split into its halves: 0x54 has 4 in the low four bits (src) and 5
    // in the high four (dst).
    EXPECT_EQ(count(out, "[PC Port] FILESEL pcr: blendFactor=0x54 zMode=0x01 tevMode=2 scale=1.00 (src=4 dst=5)\n"), 1u)
        << out;
    EXPECT_EQ(count(out, "[PC Port] FILESEL pcr: "), 12u) << "at most 12 combinations per period";
}

// While tracing, each new draw signature prints its two lines once per
// checkpoint period: the same draw again prints nothing, another C1 alpha
// is another signature.
TEST_F(ProbesOn, FileselDrawTraceOncePerSignature) {
    makeScene(64, 64);
    ImmediatePrimitive& p = g_gx_imm.prim;
    // Two opposite corners are enough for the bounds: x runs from -0.5 to 0.5, which gives
    // spanX=1.00, and y from -0.5 to 0.25.
    p.vertices.resize(2);
    p.vertices[0].pos[0] = -0.5f;
    p.vertices[0].pos[1] = -0.5f;
    p.vertices[1].pos[0] = 0.5f;
    p.vertices[1].pos[1] = 0.25f;
    testing::internal::CaptureStdout();
    pc_gx_filesel_trace_draw(); // not tracing: nothing
    pc_gx_filesel_checkpoint("before_slots");
    pc_gx_filesel_trace_draws(true);
    pc_gx_filesel_trace_draw();
    pc_gx_filesel_trace_draw();
    // This is the alpha of C1. Raising it to 1.0 makes a new signature and is printed as 255, so
    // three traced draws give two draw lines.
    g_gx.tev_regs[2][3] = 1.0f;
    pc_gx_filesel_trace_draw();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "[PC Port] FILESEL draw: "), 2u) << out;
    EXPECT_NE(out.find("[PC Port] FILESEL draw: blend=0 src=ONE dst=ZERO tevC=(15,15,15,10) tevA=(7,7,7,5) "
                       "C0=(0,0,0,0) C1=(0,0,0,0) fog=0 prog="),
              std::string::npos)
        << out;
    // Starting the match at the end of the draw line checks that the quad line follows it
    // directly.
    EXPECT_NE(
        out.find(" verts=2\n[PC Port] FILESEL quad: ndc=(-0.50,-0.50)-(0.50,0.25) spanX=1.00 C1=(0,0,0) dst=ZERO\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("C1=(0,0,0,255)"), std::string::npos);
    // The primitive is a global that outlives the fixture, so its vertices are taken out again.
    p.vertices.clear();
}

TEST_F(ProbesOn, FileselScansAroundTheLatePostAndDisarms) {
    makeScene(64, 64);
    testing::internal::CaptureStdout();
    pc_gx_filesel_checkpoint("before_slots");
    pc_gx_present();
    EXPECT_FALSE(pc_gx_filesel_armed());
    pc_gx_present(); // disarmed: no scan
    const std::string out = testing::internal::GetCapturedStdout();
    // A count of exactly one for each scan covers both presents: the first, while armed, prints
    // the pair, and the second must add nothing.
    EXPECT_EQ(count(out, "[PC Port] FILESEL present_before_post: 64x64"), 1u) << out;
    EXPECT_EQ(count(out, "[PC Port] FILESEL present_after_post: 64x64"), 1u) << out;
    // GL chooses the framebuffer's name, so the expected text is built from the handle and not
    // from a fixed number.
    EXPECT_EQ(count(out, "[PC Port] FILESEL AO: built=0 ssaoOn=0 latePost=1 produced=" +
                             std::to_string(scene_framebuffer_) + "\n"),
              1u)
        << out;
}

TEST_F(ProbesOn, FontGlyphTraceLooksTheTextureUp) {
    static int object = 0; // the page's texture object: its address is the key
    {
        PcTexRegistry& r = pc_tex_registry();
        // The inner block ends the lock before the trace looks the record up; one thread must not
        // lock a std::mutex twice.
        std::lock_guard<std::mutex> hold(r.lock);
        PcTexRecord& rec = r.objects[static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&object))];
        // The two generations differ so that swapped fields would show in the output.
        rec.generation = 7;
        rec.uploaded_generation = 6;
    }
    g_gx_backend.bound_textures[0] = 42;
    PcGxFontGlyph g;
    g.char_code = 'A';
    g.code = 0x21;
    g.page = 1;
    g.row = 2;
    g.column = 3;
    g.tex_page_index = 4;
    g.texture_object = &object;
    // The coordinates are printed divided by 32768: 16384 gives 0.500 and 32768 gives 1.000.
    // Entries 0 and 2 are the u of the two corners; the v entries stay zero.
    g.uv[0] = 16384; // 0.5
    g.uv[2] = 32768; // 1.0
    // 12.25 is exact in binary, and at one decimal the tie goes to the even digit, hence the 12.2
    // expected below.
    g.pos[2] = 12.25f;
    testing::internal::CaptureStdout();
    pc_gx_font_glyph_trace(g);
    g.char_code = 0x3042; // outside the printable range
    // Without an object there is no registry record to find, so both generations must come out as
    // zero and not as the 7 and 6 of the glyph before.
    g.texture_object = nullptr;
    pc_gx_font_glyph_trace(g);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[FONT DEBUG] 'A' charCode=0x0041 code=0021 page=1 r/c=2/3 mTexPageIdx=4 texObj="),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" cpuGen=7 gpuGen=6 glActive=0 glBound=42 uv=(0.500,0.000)-(1.000,0.000) "
                       "pos=(0.0,0.0)-(12.2,0.0) batchOpen=0 mode=0 gen="),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[FONT DEBUG] '?' charCode=0x3042"), std::string::npos);
    EXPECT_NE(out.find(" cpuGen=0 gpuGen=0 "), std::string::npos) << "no record: zeros";
    g_gx_backend.bound_textures[0] = 0;
}

} // namespace
