// The shadow cylinders' meshes, display lists, volume matrix and level of
// detail, and the order of the drawers' counting passes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/plugProjectBrasselU/shadows/ShadowCylinder.h"
#include "Camera.h"
#include "sysMath.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"

namespace {

namespace sc = Game::shadow_cylinder;

// One drawing command read back from a display list: its leading byte, and its position indices in
// the order they are sent.
struct Primitive {
    int kind;
    std::vector<int> indices;
};

// Reads a big-endian list of 16-bit position indices back, stopping at the
// zero padding.
std::vector<Primitive> decode(const uint8_t* list, int size) {
    std::vector<Primitive> out;
    int at = 0;
    // A command opens with three bytes, the kind and a 16-bit count. A zero kind ends the walk, so
    // zero can never be a command here.
    while (at + 3 <= size && list[at] != 0) {
        Primitive p{list[at], {}};
        const int count = list[at + 1] << 8 | list[at + 2];
        at += 3;
        // The second bound keeps a count that is too large from reading past the list; the command
        // then comes out short and the index comparison fails.
        for (int i = 0; i < count && at + 2 <= size; i++, at += 2) p.indices.push_back(list[at] << 8 | list[at + 1]);
        out.push_back(p);
    }
    // What follows the last command must be zero up to the given size, so a command behind a gap
    // is reported too. EXPECT is needed because ASSERT cannot be used in a function that returns a
    // value.
    for (; at < size; at++) EXPECT_EQ(list[at], 0) << "padding at " << at;
    return out;
}

TEST(ShadowCylinder, EachLevelsListDecodesToItsRings) {
    // A level owns two rings of n positions in the shared array, so the starts are 0, 0 + 24 and
    // 24 + 16. A level's commands take 8n + 13 bytes and its size word is 32 more: for 12 sides
    // 109 and 141.
    const int sides[3] = {12, 8, 4}, first[3] = {0, 24, 40}, words[3] = {141, 109, 77};
    const float radius[3] = {1.0f, 1.05f, 1.35f};
    const float* pos = sc::positions();
    for (int l = 0; l < 3; l++) {
        const sc::Level& level = sc::level(l);
        const int n = sides[l], k = first[l];
        EXPECT_EQ(level.sides, n);
        EXPECT_EQ(level.sizeWord, words[l]);
        const std::vector<Primitive> prims = decode(level.displayList, level.sizeWord);
        ASSERT_EQ(prims.size(), 3u) << l;
        std::vector<int> top, bottom, side;
        for (int i = 0; i < n; i++) top.push_back(k + i);
        // The bottom ring runs backwards, which turns its winding against the top one. With 4
        // sides from position 40 it reads 47, 46, 45, 44.
        for (int i = 2 * n - 1; i >= n; i--) bottom.push_back(k + i);
        // The side zigzags between the rings, 40, 44, 41, 45 and so on for the last level; the
        // first pair is then repeated to close the wall, giving 2n + 2 indices.
        for (int i = 0; i < n; i++) side.insert(side.end(), {k + i, k + n + i});
        side.insert(side.end(), {k, k + n});
        EXPECT_EQ(prims[0].kind, 0xA0);
        EXPECT_EQ(prims[0].indices, top) << l;
        EXPECT_EQ(prims[1].kind, 0xA0);
        EXPECT_EQ(prims[1].indices, bottom) << l;
        EXPECT_EQ(prims[2].kind, 0x98);
        EXPECT_EQ(prims[2].indices, side) << l;
        // The bottom ring is turned half a side against the top one.
        const float a = 6.283185307f / float(n);
        for (int i = 0; i < n; i++) {
            const float* t = pos + 3 * (k + i);
            const float* b = pos + 3 * (k + n + i);
            EXPECT_FLOAT_EQ(t[0], radius[l] * tableCos(float(i) * a - a / 2.0f));
            EXPECT_FLOAT_EQ(t[1], 0.0f);
            EXPECT_FLOAT_EQ(t[2], radius[l] * tableSin(float(i) * a - a / 2.0f));
            EXPECT_FLOAT_EQ(b[0], radius[l] * tableCos(float(i) * a));
            EXPECT_FLOAT_EQ(b[1], -1.0f);
        }
    }
}

// The valid levels are 0 to 2. The death test runs the call in a child process, so the failed
// assertion does not end the other cases.
TEST(ShadowCylinderDeathTest, ALevelOutOfTheThreeStops) { EXPECT_DEATH(sc::level(3), "Z2Assert"); }

TEST(ShadowCylinder, TheVolumeTiltsOnlyForADirectionBetweenLevelAndFlat) {
    struct Case {
        Vector3f d;
        float sx, sz;
    } cases[] = {
        {{0.0f, 1.0f, 0.0f}, 0.0f, 0.0f},  {{0.6f, 0.0f, 0.8f}, 0.0f, 0.0f},  {{0.6f, -0.8f, 0.0f}, 0.0f, 0.0f},
        {{0.6f, 0.8f, 0.0f}, -1.5f, 0.0f}, {{0.0f, 0.5f, -0.5f}, 0.0f, 2.0f},
    };
    // The tilt is minus the sideways part over the upward part, times the radius: -(0.6 / 0.8) * 2
    // = -1.5, and -(-0.5 / 0.5) * 2 = 2. Straight up, level and downward directions leave it 0, so
    // a zero y is never divided by.
    for (const Case& c : cases) {
        Game::ShadowParam param{Vector3f(1.0f, 2.0f, 3.0f), c.d, 5.0f, 2.0f};
        Matrix34f m;
        Game::CylinderBase::makeShadowMatrix(param, m);
        EXPECT_FLOAT_EQ(m[1][0], c.sx) << c.d.y;
        EXPECT_FLOAT_EQ(m[1][2], c.sz) << c.d.y;
        EXPECT_FLOAT_EQ(m[0][0], 2.0f);
        EXPECT_FLOAT_EQ(m[2][2], 2.0f);
        EXPECT_FLOAT_EQ(m[1][1], 5.0f);
        EXPECT_FLOAT_EQ(m[0][3], 1.0f);
        EXPECT_FLOAT_EQ(m[1][3], 2.0f);
        EXPECT_FLOAT_EQ(m[2][3], 3.0f);
    }
}

// The camera's record as the manager stores it: at the origin looking down
// -z with projection factor 1.
TEST(ShadowCylinder, TheLevelFollowsTheProjectedSize) {
    Game::ShadowParms parms; // 0.1 and 0.02
    uint8_t colour[4] = {};
    Game::CylinderBase drawer(&parms, colour);
    Camera camera;
    drawer.mCameras[0].camera = &camera;
    drawer.mCameras[0].position = Vector3f(0.0f, 0.0f, 0.0f);
    drawer.mCameras[0].viewDirection = Vector3f(0.0f, 0.0f, -1.0f);
    drawer.mCameras[0].projectionScale = 1.0f;
    struct Case {
        float depth;
        int level;
    } cases[] = {{-100.0f, 0}, {0.0f, 0}, {50.0f, 0}, {100.0f, 1}, {400.0f, 1}, {600.0f, 2}};
    // The size compared is radius times projection factor over depth: 10 / 50 = 0.2 is above 0.1
    // and takes level 0, 10 / 400 = 0.025 takes level 1, 10 / 600 is below 0.02 and takes level 2.
    // Depth 100 lands on the first limit and already counts as level 1. At or behind the camera
    // the finest level is kept.
    for (const Case& c : cases) {
        Matrix34f m;
        Game::CylinderBase::makeShadowMatrix(Game::ShadowParam{Vector3f(0.0f, 0.0f, -c.depth), {0, 1, 0}, 5.0f, 10.0f},
                                             m);
        EXPECT_EQ(drawer.getLevel(0, m), c.level) << c.depth;
    }
}

struct DrawerTest : ::testing::Test {
    void SetUp() override { gxrec::reset(); }
    void TearDown() override { zbtest::fake::reset_all(); }
    // The blend mode and cull mode in force at each display-list call.
    static std::vector<std::array<int64_t, 4>> passes() {
        std::vector<std::array<int64_t, 4>> out;
        // These follow the state as the calls set it. -1 means not set since the recorder was last
        // cleared, so after a clear the passes match only if drawCylinder sets each state itself.
        int64_t blend = -1, cull = -1, zOn = -1, zFn = -1;
        for (const gxrec::Call& c : gxrec::calls()) {
            if (c.fn == gxrec::Fn::GXSetBlendMode) blend = c.i[0];
            if (c.fn == gxrec::Fn::GXSetCullMode) cull = c.i[0];
            if (c.fn == gxrec::Fn::GXSetZMode) zOn = c.i[0], zFn = c.i[1];
            if (c.fn == gxrec::Fn::GXCallDisplayList) out.push_back({blend, cull, zOn, zFn});
        }
        return out;
    }
    Game::ShadowParms parms;
    uint8_t colour[4] = {0, 0, 0, 128};
};

// The steps run in the order a frame needs: choose the view, clear, draw volumes, finish. The
// recorder is cleared in between so that each lookup sees the calls of one step only.
TEST_F(DrawerTest, TheAddAndSubtractDrawerCountsFrontThenBackFaces) {
    Game::ShadowCylinder2 drawer(&parms, colour);
    EXPECT_EQ(drawer.mImageCount, 2) << "no game system: two copy images";
    drawer.setupView(1);
    EXPECT_EQ(drawer.mBufferIndex, 1);
    drawer.drawInit();
    // The clear: alpha writes only, constant destination alpha 0.
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXSetColorUpdate)->i[0], 0);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXSetAlphaUpdate)->i[0], 1);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXSetDstAlpha)->i[0], 1);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXSetDstAlpha)->i[1], 0);
    EXPECT_EQ(gxrec::last(gxrec::Fn::GXSetChannelMaterialColor)->i[4], 4);
    gxrec::clear();
    drawer.drawCylinder(Matrix34f(), 1);
    const auto p = passes();
    ASSERT_EQ(p.size(), 2u);
    // Front faces add and back faces subtract where they pass the depth test. A surface inside the
    // volume hides the back face only and keeps a count; one behind it gets both, which cancel,
    // and one in front gets neither.
    EXPECT_EQ(p[0], (std::array<int64_t, 4>{GX_BM_BLEND, GX_CULL_BACK, 1, GX_CMP_LEQUAL}));
    EXPECT_EQ(p[1], (std::array<int64_t, 4>{GX_BM_SUBTRACT, GX_CULL_FRONT, 1, GX_CMP_LEQUAL}));
    // Level 1 has 77 bytes of commands, so the 96 bytes sent still hold them and the cut falls in
    // the padding.
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXCallDisplayList)->i[0], 96) << "109 rounded down to 32";
    gxrec::clear();
    drawer.drawFinish();
    const gxrec::Call* dst = gxrec::find(gxrec::Fn::GXSetTexCopyDst);
    ASSERT_NE(dst, nullptr);
    // Half the frame buffer's size.
    EXPECT_EQ(dst->i[0], int64_t(drawer.mScreenRect[2]) / 2);
    EXPECT_EQ(dst->i[1], int64_t(drawer.mScreenRect[3]) / 2);
    EXPECT_GT(drawer.mScreenRect[2], 0.0f);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXCopyTex)->p, drawer.mImages[1]) << "the second view's image";
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXCopyTex)->i[0], 0) << "no clear";
}

// A rectangle larger than the frame buffer copies no more than the image
// made for the frame buffer holds.
TEST_F(DrawerTest, TheCopyStaysWithinItsImage) {
    Game::ShadowCylinder2 drawer(&parms, colour);
    const float big[4] = {0, 0, 4000, 3000};
    drawer.setScreenRect(big);
    drawer.drawInit();
    drawer.drawFinish();
    const gxrec::Call* dst = gxrec::find(gxrec::Fn::GXSetTexCopyDst);
    ASSERT_NE(dst, nullptr);
    // Half the rectangle would be 2000 x 1500; the copy is held to the image's own size instead,
    // and the texture object below must name that same size to read it back correctly.
    EXPECT_EQ(dst->i[0], drawer.mImageWidth);
    EXPECT_EQ(dst->i[1], drawer.mImageHeight);
    const gxrec::Call* tex = gxrec::find(gxrec::Fn::GXInitTexObj);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->i[0], reinterpret_cast<int64_t>(drawer.mImages[0]));
    EXPECT_EQ(tex->i[1], drawer.mImageWidth);
    EXPECT_EQ(tex->i[2], drawer.mImageHeight);
}

TEST_F(DrawerTest, TheDepthTestDrawerCountsInThreePasses) {
    Game::ShadowCylinder3 drawer(&parms, colour);
    drawer.drawInit();
    // Two additions of 127 make 254, which still fits into 8 bits, so the later subtraction starts
    // from an unclamped sum.
    EXPECT_EQ(gxrec::last(gxrec::Fn::GXSetChannelMaterialColor)->i[4], 127);
    gxrec::clear();
    drawer.drawCylinder(Matrix34f(), 0);
    const auto p = passes();
    ASSERT_EQ(p.size(), 3u);
    // Back faces at or behind the surface add, then front faces at or before it add, then front
    // faces subtract without a depth test. A surface inside gets 1 + 1 - 1 = 1; one in front gets
    // 1 + 0 - 1 and one behind 0 + 1 - 1, both 0.
    EXPECT_EQ(p[0], (std::array<int64_t, 4>{GX_BM_BLEND, GX_CULL_FRONT, 1, GX_CMP_GEQUAL}));
    EXPECT_EQ(p[1], (std::array<int64_t, 4>{GX_BM_BLEND, GX_CULL_BACK, 1, GX_CMP_LEQUAL}));
    EXPECT_EQ(p[2][0], GX_BM_SUBTRACT);
    EXPECT_EQ(p[2][2], 0) << "every front face";
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXCallDisplayList)->i[0], 128);
    gxrec::clear();
    drawer.drawFinish();
    const gxrec::Call* blend = gxrec::last(gxrec::Fn::GXSetBlendMode);
    // The counted alpha weighs the shadow colour against the frame, so pixels whose count is 0
    // keep their colour.
    EXPECT_EQ(blend->i[1], GX_BL_DST_ALPHA);
    EXPECT_EQ(blend->i[2], GX_BL_INV_DST_ALPHA);
    EXPECT_EQ(gxrec::last(gxrec::Fn::GXSetChannelMaterialColor)->i[4], 128) << "the shadow colour";
}

} // namespace
