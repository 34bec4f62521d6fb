// Framebuffer copies on GL: copies of a glClear-filled scene target become
// registered textures (flipped, swizzled by format, reused), a clearing copy
// clears only its mapped source, stereo pairs and the round-shadow mask come
// from the fake's eye framebuffers, and kept frames come back only at their
// size.
#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/texture_gl.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"
#include "tests/support/gl_call_counter.h"

namespace {

// Runs each copy against a 64x48 scene that stands for the 640x480 game screen, so a game
// coordinate divided by ten is a scene pixel. Game rows count from the top and GL rows from the
// bottom.
class EfbCopy : public zbtest::PresentGl {
protected:
    void SetUp() override {
        // The base setup comes first because it resets the screen state, which would undo the
        // render size and aspect set after it.
        zbtest::PresentGl::SetUp();
        makeScene(64, 48); // 4:3, so every mapping is the identity scale of 0.1
        pc_gx_screen().display_aspect = 4.0f / 3.0f;
    }
    const PcEfbCopy* record(const void* address) {
        auto& copies = pc_tex_registry().efb_copies;
        // Uses find and not the index operator, so asking never creates a record; tests that
        // expect an empty registry depend on that. The result points into the registry itself, so
        // a later copy can change what it shows.
        auto it = copies.find(pc_tex_key(address));
        return it == copies.end() ? nullptr : &it->second;
    }
    GLint swizzle(uint32_t texture, GLenum which) {
        pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
        GLint v = 0;
        pc_tex_gl().glGetTexParameteriv(GL_TEXTURE_2D, which, &v);
        return v;
    }
    // An eye target of w x h filled with one colour.
    uint32_t eye(int w, int h, float r, float g, float b) {
        GLuint fb = 0, tex = 0;
        pc_gl.glGenFramebuffers(1, &fb);
        pc_gl.glGenTextures(1, &tex);
        pc_gl.glBindTexture(GL_TEXTURE_2D, tex);
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, fb);
        pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glClearColor(r, g, b, 0.5f);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        return fb;
    }
    void stereo(int w, int h) {
        auto& vr = zbtest::fake::present::vr_render();
        // The presentation and texture sides each have their own fake, and both must say stereo.
        // The left eye is red and the right green, so a single channel tells which eye a pixel
        // came from.
        vr.eye_pass_active = true;
        vr.stereo_program_available = true;
        vr.eyes = PcVrEyeTargets{eye(w, h, 1, 0, 0), eye(w, h, 0, 1, 0), w, h};
        zbtest::fake::texture::vr_render().stereo_rendering = true;
    }
    // The copies' destination: its address is the registry key, so repeated copies to it within a
    // test concern the same record.
    alignas(32) uint8_t memory_[64] = {};
};

TEST_F(EfbCopy, CopyIsFlippedRegisteredAndReused) {
    // Top half red, bottom half blue (GL rows from the bottom).
    fillScene(0, 0, 1);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    // GL's upper half is y 24 to 47, the top of the picture.
    pc_gl.glScissor(0, 24, 64, 24);
    pc_gl.glClearColor(1, 0, 0, 1);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gx_set_copy_src(0, 0, 640, 480);
    pc_gx_set_copy_dst(16, 12, 6);
    pc_gx_copy_tex(memory_, false);
    const PcEfbCopy* rec = record(memory_);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->width, 16u);
    EXPECT_EQ(rec->height, 12u);
    EXPECT_EQ(rec->check, pc_gx_efb_check_value(memory_));
    // Each copied row covers four scene rows. Flipped, row 1 comes from about GL rows 40 to 43
    // (red) and row 10 from about rows 4 to 7 (blue); without the flip the colours would be
    // swapped.
    EXPECT_EQ(texturePixel(rec->texture, 8, 1)[0], 255) << "row 0 holds the top of the picture";
    EXPECT_EQ(texturePixel(rec->texture, 8, 10)[2], 255);
    EXPECT_EQ(pc_gx_copy_textures().current, rec->texture);
    // Kept as a plain number, because rec points at the record the second copy may rewrite.
    const uint32_t texture = rec->texture;
    // Installed only now, so the first copy's texture allocation is not counted.
    gltest::install();
    gltest::clear();
    pc_gx_copy_tex(memory_, false);
    EXPECT_EQ(gltest::count("glTexImage2D"), 0u) << "same size: the texture is reused";
    EXPECT_EQ(record(memory_)->texture, texture);
    gltest::uninstall();
}

// The driver may allocate inside the copy's calls (it compiles its blits
// there): they run with the thread on the C heap, whatever game heap is
// current, and the thread's switch is back as it was after the copy.
namespace blit_heap {
// The replacement must fit a plain GL function pointer, which can't carry captured state, so its
// results live in namespace variables.
bool onCHeap = false;
int blits = 0;
decltype(pc_gl.glBlitFramebuffer) driver = nullptr;
void record(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield mask, GLenum filter) {
    ++blits;
    // Read during the call, since the copy has put the thread's switch back by the time it
    // returns.
    onCHeap = pc_thread_uses_malloc();
    driver(a, b, c, d, e, f, g, h, mask, filter);
}
} // namespace blit_heap

TEST_F(EfbCopy, TheCopysDriverCallsAllocateOnTheCHeap) {
    fillScene(0, 0, 1);
    pc_gx_set_copy_src(0, 0, 640, 480);
    pc_gx_set_copy_dst(16, 12, 6);
    blit_heap::driver = pc_gl.glBlitFramebuffer;
    pc_gl.glBlitFramebuffer = blit_heap::record;
    // Starting from false makes both checks meaningful: true inside the blit must come from the
    // copy, and false afterwards shows that it was restored.
    pc_set_thread_uses_malloc(false);
    pc_gx_copy_tex(memory_, false);
    // The entry point table is global, so the driver's function goes back before the checks.
    pc_gl.glBlitFramebuffer = blit_heap::driver;
    EXPECT_EQ(blit_heap::blits, 1);
    EXPECT_TRUE(blit_heap::onCHeap);
    EXPECT_FALSE(pc_thread_uses_malloc());
}

TEST_F(EfbCopy, SwizzleByFormat) {
    struct Case {
        uint32_t format;
        GLint r, a;
    } cases[] = {{39, GL_ALPHA, GL_ALPHA}, {3, GL_RED, GL_RED},   {34, GL_RED, GL_RED},
                 {4, GL_RED, GL_ONE},      {6, GL_RED, GL_ALPHA}, {22, GL_RED, GL_ALPHA}};
    // All the copies share one address and size, so each case must replace the swizzle of the one
    // before. If 3 kept what 39 had set, it would read GL_ALPHA where GL_RED is expected.
    for (const Case& c : cases) {
        pc_gx_set_copy_dst(8, 8, c.format);
        pc_gx_copy_tex(memory_, false);
        const uint32_t t = record(memory_)->texture;
        EXPECT_EQ(swizzle(t, GL_TEXTURE_SWIZZLE_R), c.r) << c.format;
        EXPECT_EQ(swizzle(t, GL_TEXTURE_SWIZZLE_A), c.a) << c.format;
    }
}

TEST_F(EfbCopy, ClearingCopyClearsOnlyTheSourceAndRestoresTheScissor) {
    fillScene(1, 1, 1);
    pc_gx_set_scissor(0, 0, 320, 240);
    // Red is the lowest byte and alpha the highest, so the value is 0xFF0000FF. The depth has all
    // 24 bits set, which becomes 1.0.
    pc_gx_set_copy_clear(0x000000FFu | 0xFF000000u, 0xFFFFFF); // red, opaque
    // In scene pixels this is x 32 to 63 and GL y 24 to 47. Of the points read below, (48,40) is
    // inside, (10,40) is left of it and (48,10) is under it.
    pc_gx_set_copy_src(320, 0, 320, 240);                      // the top right quarter
    pc_gx_set_copy_dst(8, 8, 6);
    pc_gx_copy_tex(memory_, true);
    // Green is the telling channel: white and red both have 255 in the red one.
    EXPECT_EQ(framebufferPixel(scene_framebuffer_, 48, 40)[1], 0) << "the source is cleared to red";
    EXPECT_EQ(framebufferPixel(scene_framebuffer_, 48, 40)[0], 255);
    EXPECT_EQ(framebufferPixel(scene_framebuffer_, 10, 40)[1], 255) << "outside it, untouched";
    EXPECT_EQ(framebufferPixel(scene_framebuffer_, 48, 10)[1], 255);
    GLint box[4] = {};
    pc_gl.glGetIntegerv(GL_SCISSOR_BOX, box);
    // The game's scissor was set before the copy. Left on the copy's source, the box would clip
    // later draws to the wrong quarter.
    const PcGxPixelRect game = pc_gx_map_rect(0, 0, 320, 240);
    EXPECT_EQ(box[0], game.x);
    EXPECT_EQ(box[1], game.y);
    EXPECT_EQ(box[2], game.w);
    EXPECT_EQ(box[3], game.h);
    EXPECT_FLOAT_EQ(pc_gx_copy_clear().color[0], 1.0f);
    EXPECT_FLOAT_EQ(pc_gx_copy_clear().depth, 1.0f);
}

TEST_F(EfbCopy, NothingWithoutATargetADestinationOrASize) {
    pc_gx_copy_tex(nullptr, false);
    // A width of zero must stop the copy even though the address is valid. The registry is checked
    // once, for this call and the null one above.
    pc_gx_set_copy_dst(0, 8, 6);
    pc_gx_copy_tex(memory_, false);
    EXPECT_TRUE(pc_tex_registry().efb_copies.empty());
}

TEST_F(EfbCopy, RoundShadowMaskInAStereoFrame) {
    stereo(1512, 1680);
    pc_gx_set_copy_dst(16, 16, 39);
    testing::internal::CaptureStdout();
    pc_gx_copy_tex(memory_, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(pc_tex_registry().efb_copies.empty()) << "no registry record for the mask";
    const PcRoundShadowMask& mask = pc_tex_registry().round_shadow;
    ASSERT_NE(mask.texture, 0u);
    EXPECT_EQ(mask.address, pc_tex_key(memory_));
    EXPECT_NE(out.find("their mask 756x840 an eye (half the eye's 1512x1680"), std::string::npos) << out;
    pc_gl.glBindTexture(GL_TEXTURE_2D, mask.texture);
    GLint w = 0, h = 0;
    pc_tex_gl().glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    pc_tex_gl().glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // Each eye's mask is half its target, 1512/2 = 756 by 1680/2 = 840, and the two lie side by
    // side: 2 x 756 = 1512. The 16x16 asked for plays no part. The split is at x=756, so x=10 is
    // the left eye and x=1000 the right.
    EXPECT_EQ(w, 1512);
    EXPECT_EQ(h, 840);
    EXPECT_EQ(texturePixel(mask.texture, 10, 10)[0], 255) << "left eye in the left half";
    EXPECT_EQ(texturePixel(mask.texture, 1000, 10)[1], 255) << "right eye in the right half";
}

TEST_F(EfbCopy, HalvingChainSizes) {
    int32_t w[6], h[6];
    // A step is taken only while the half is no smaller than the target: 756x840, then 378x420,
    // but 189x210 would be below 320x240. With a 1000x1000 target even the first half is too
    // small, so there are no steps.
    ASSERT_EQ(pc_gx_halving_sizes(1512, 1680, 320, 240, w, h), 2);
    EXPECT_EQ(w[0], 756);
    EXPECT_EQ(h[0], 840);
    EXPECT_EQ(w[1], 378);
    EXPECT_EQ(h[1], 420);
    EXPECT_EQ(pc_gx_halving_sizes(1512, 1680, 1000, 1000, w, h), 0);
    // The limit also protects the caller's arrays, which hold six entries; halving 4096 down to 1
    // would take twelve.
    EXPECT_EQ(pc_gx_halving_sizes(4096, 4096, 1, 1, w, h), 6) << "never more than six steps";
}

TEST_F(EfbCopy, StereoPairCopyThroughTheChain) {
    stereo(256, 128);
    pc_gx_set_copy_dst(32, 16, 6);
    testing::internal::CaptureStdout();
    pc_gx_copy_tex(memory_, false);
    const std::string out = testing::internal::GetCapturedStdout();
    // The steps are 128x64, 64x32 and 32x16; a half that equals the target still counts.
    EXPECT_NE(out.find("[VR] EFB copies: each eye 256x128 -> 32x16 through 3 halving steps\n"), std::string::npos)
        << out;
    const PcEfbCopy* rec = record(memory_);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->width, 64u) << "both eyes side by side";
    // Each eye takes 32 of the 64 columns, so x=5 is the left eye and x=40 the right.
    EXPECT_EQ(texturePixel(rec->texture, 5, 5)[0], 255);
    EXPECT_EQ(texturePixel(rec->texture, 40, 5)[1], 255);
    EXPECT_EQ(pc_gx_copy_textures().count, 1u);
    EXPECT_EQ(pc_gx_copy_textures().list[0], rec->texture);
}

TEST_F(EfbCopy, KeptFrameComesBackOnlyAtItsSize) {
    EXPECT_FALSE(pc_gx_show_kept_frame()) << "nothing kept yet";
    fillScene(0, 1, 0);
    ASSERT_TRUE(pc_gx_keep_frame());
    // Painted over in red, so the green read back can only come from the kept frame.
    fillScene(1, 0, 0);
    ASSERT_TRUE(pc_gx_show_kept_frame());
    EXPECT_EQ(framebufferPixel(scene_framebuffer_, 5, 5)[1], 255);
    EXPECT_TRUE(pc_gx_drawn_since_present());
    EXPECT_TRUE(zbtest::fake::present::vr_render().restored_frame);
    // Only the recorded size changes, from 64 to 60; the target itself stays. That mismatch alone
    // must refuse the kept frame.
    pc_gx_screen().render_w = 60; // the render size changed
    EXPECT_FALSE(pc_gx_show_kept_frame());
}

TEST_F(EfbCopy, BlurKeepsAFlatRegionFlatAndSkipsTinyOnes) {
    fillScene(0.5f, 0.5f, 0.5f);
    pc_gx_blur_region(0, 0, 640, 480, 8);
    const auto px = framebufferPixel(scene_framebuffer_, 32, 24);
    // Blurring equal pixels must give the same value, 0.5 x 255 or about 128; the margin of 2
    // allows for rounding in the passes.
    EXPECT_NEAR(px[0], 128, 2);
    gltest::install();
    gltest::clear();
    pc_gx_blur_region(0, 0, 40, 40, 8); // 4 x 4 pixels: below 9
    EXPECT_EQ(gltest::count("glBlitFramebuffer"), 0u);
    gltest::uninstall();
}

} // namespace
