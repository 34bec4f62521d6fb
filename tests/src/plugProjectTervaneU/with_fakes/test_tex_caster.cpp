/*
 * Checks how TexCaster::Mgr turns ground triangles into an indexed display list, fades each caster
 * and draws it. The fixture installs a fake map as the global Game::mapMgr, so makeCaster takes
 * its triangles from corners the test chose beforehand. Tests then read the caster's arrays and
 * list bytes directly, or look up the GX calls that the recorder kept during setupDraw and draw.
 * Corners must therefore be filled before makeCaster runs; left empty, they lead to the flat
 * fallback square.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Map/MapMgr.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "TexCaster.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/null_map.h"

namespace {

// A map whose ground under any point is the given triangles.
struct FakeGround final : zbtest::NullMap {
    std::vector<Vector3f> corners;
    float offsetSeen = 0, minNormalYSeen = 0;
    // Keeps the query's offset and normal limit for later checks, then answers with a newly
    // allocated copy of the corners. An empty vector gives a count of 0, and one or two leftover
    // corners are dropped from the count by the division.
    void createTriangles(Game::CreateTriangleArg& arg) override {
        offsetSeen = arg.offset;
        minNormalYSeen = arg.minNormalY;
        arg.count = int(corners.size() / 3);
        arg.vertices = new Vector3f[corners.size()];
        for (size_t i = 0; i < corners.size(); i++) arg.vertices[i] = corners[i];
    }
};

struct CasterTest : testing::Test {
    TexCaster::Mgr mgr;
    FakeGround ground;
    void SetUp() override {
        Game::mapMgr = &ground;
        gxrec::reset();
    }
    // The global points at a member of the fixture, so it has to be reset before that member is
    // destroyed.
    void TearDown() override { Game::mapMgr = nullptr; }
    // Appends to the corners, so a second call enlarges the ground. Tests using it look at counts,
    // sizes and indices, not at the shape of the triangles.
    void groundOf(int triangles) {
        for (int i = 0; i < triangles * 3; i++) ground.corners.push_back(Vector3f(float(i), 1, float(i % 3)));
    }
};

TEST_F(CasterTest, OneTriangleDisplayList) {
    groundOf(1);
    TexCaster::Caster* c = mgr.makeCaster(Vector3f(0, 0, 0), 10, 0);
    EXPECT_FLOAT_EQ(ground.offsetSeen, 0.22f);
    EXPECT_FLOAT_EQ(ground.minNormalYSeen, 0.5f);
    ASSERT_EQ(c->triangleCount, 1u);
    ASSERT_EQ(c->displayListSize, 32u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c->displayList) % 32, 0u);
    // An opcode byte for triangles, a big-endian vertex count of 3, then a 16-bit position index
    // and a 16-bit texture coordinate index per vertex. That is 3 + 3 * 4 = 15 bytes, zero-filled
    // up to the 32-byte multiple that GX display lists need.
    std::vector<uint8_t> want = {0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02};
    want.resize(32, 0);
    EXPECT_EQ(std::vector<uint8_t>(c->displayList, c->displayList + 32), want);
    EXPECT_EQ(c->fadeState, TexCaster::Caster::kHidden);
    EXPECT_EQ(mgr.root.getChildCount(), 1);
}

TEST_F(CasterTest, ThreeTrianglesFitInSixtyFourBytes) {
    groundOf(3);
    TexCaster::Caster* c = mgr.makeCaster(Vector3f(0, 0, 0), 10, 0);
    // Nine vertices take 3 + 9 * 4 = 39 bytes, which rounds up to 64; the bytes from 39 on must be
    // zero because GX reads them as no-ops.
    ASSERT_EQ(c->displayListSize, 64u);
    EXPECT_EQ(c->displayList[2], 9);
    EXPECT_EQ(c->displayList[3 + 8 * 4 + 1], 8); // the last vertex's position index
    for (uint32_t i = 39; i < 64; i++) EXPECT_EQ(c->displayList[i], 0) << i;
}

TEST_F(CasterTest, GroundBeyondTheListsVertexCountIsLeftOut) {
    groundOf(21846); // one more than 65535 vertices hold
    TexCaster::Caster* c = mgr.makeCaster(Vector3f(0, 0, 0), 10, 0);
    // The count field has 16 bits, and 65535 / 3 = 21845 whole triangles fill it exactly, hence
    // the two 0xFF bytes below.
    ASSERT_EQ(c->triangleCount, 21845u);
    EXPECT_EQ(c->displayList[1], 0xFF);
    EXPECT_EQ(c->displayList[2], 0xFF);
    // The 3 header bytes plus 31 for rounding up make the 34: 262140 + 34 = 262174, masked down to
    // 262144.
    EXPECT_EQ(c->displayListSize, (12u * 21845 + 34) & ~31u);
}

TEST_F(CasterTest, NoGroundGivesTheFlatSquareWithProjectedCoordinates) {
    TexCaster::Caster* c = mgr.makeCaster(Vector3f(100, 20, -50), 16, 0);
    ASSERT_EQ(c->triangleCount, 2u);
    for (uint32_t v = 0; v < 6; v++) {
        // The square lies at the caster's own height of 20 plus the same 0.22 offset that the
        // ground query receives.
        EXPECT_FLOAT_EQ(c->positions[v * 3 + 1], 20.22f);
        const float dx = c->positions[v * 3] - 100, dz = c->positions[v * 3 + 2] + 50;
        EXPECT_EQ(std::fabs(dx), 16.0f);
        EXPECT_EQ(std::fabs(dz), 16.0f);
        // The texture spans 32/30 of the radius either way.
        EXPECT_FLOAT_EQ(c->texCoords[v * 2], dx > 0 ? 0.5f + 0.9375f : 0.5f - 0.9375f);
        EXPECT_FLOAT_EQ(c->texCoords[v * 2 + 1], dz > 0 ? 0.5f + 0.9375f : 0.5f - 0.9375f);
    }
}

TEST_F(CasterTest, FadeInTakesItsTimeThenStaysShown) {
    TexCaster::Caster* c = mgr.makeCaster(Vector3f(0, 0, 0), 10, 0);
    c->fadeIn(0.5f);
    EXPECT_EQ(c->fadeState, TexCaster::Caster::kFadingIn);
    // Each step adds (1/32) / 0.5 = 1/16 to alpha, so 15 steps give 0.9375 and the sixteenth
    // reaches 1. The extra step further down shows that alpha does not pass 1.
    for (int frame = 0; frame < 15; frame++) c->updateFade(1.0f / 32);
    EXPECT_EQ(c->fadeState, TexCaster::Caster::kFadingIn);
    EXPECT_FLOAT_EQ(c->alpha, 0.9375f);
    c->updateFade(1.0f / 32);
    EXPECT_EQ(c->fadeState, TexCaster::Caster::kShown);
    EXPECT_FLOAT_EQ(c->alpha, 1);
    c->updateFade(1.0f / 32);
    EXPECT_FLOAT_EQ(c->alpha, 1);
    EXPECT_EQ(c->shade(), 255);
    c->clear();
    EXPECT_EQ(c->shade(), 0);
    EXPECT_DEATH(c->fadeIn(0), "Z2Assert");
}

TEST_F(CasterTest, DrawSetsTheShadeAndRunsEachList) {
    mgr.textureCount = 1;
    mgr.textures = new QUTTexture* [1] { new QUTTexture(8, 8, 0) };
    TexCaster::Caster* a = mgr.makeCaster(Vector3f(0, 0, 0), 10, 0);
    TexCaster::Caster* b = mgr.makeCaster(Vector3f(50, 0, 0), 10, 1);
    a->fadeIn(0.5f);
    // draw itself advances the fade: 1/60 s of a 0.5 s fade adds 1/30, which brings alpha to one
    // half.
    a->alpha = 0.5f - 1.0f / 30; // one frame of 1/60 s short of half
    b->clear();
    // Drops whatever was recorded while the casters were made, so the counts and indices below
    // refer to draw alone.
    gxrec::clear();
    mgr.draw();
    ASSERT_EQ(gxrec::count(gxrec::Fn::GXCallDisplayList), 2u);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXCallDisplayList, 0)->p, a->displayList);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXCallDisplayList, 1)->p, b->displayList);
    const gxrec::Call* shadeA = gxrec::find(gxrec::Fn::GXSetTevColor, 0);
    const gxrec::Call* shadeB = gxrec::find(gxrec::Fn::GXSetTevColor, 1);
    ASSERT_NE(shadeA, nullptr);
    ASSERT_NE(shadeB, nullptr);
    // Half of 255 is 127.5, and the shade is cut down to 127 rather than rounded up.
    EXPECT_EQ(shadeA->i[1], 127);
    EXPECT_EQ(shadeA->i[4], 127);
    EXPECT_EQ(shadeB->i[1], 0); // a cleared caster is drawn invisible
}

TEST_F(CasterTest, SetupBlendsOverTheGroundWithoutWritingDepth) {
    mgr.setupDraw();
    const gxrec::Call* blend = gxrec::last(gxrec::Fn::GXSetBlendMode);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->i[0], GX_BM_BLEND);
    EXPECT_EQ(blend->i[1], GX_BL_SRC_ALPHA);
    EXPECT_EQ(blend->i[2], GX_BL_INV_SRC_ALPHA);
    const gxrec::Call* z = gxrec::last(gxrec::Fn::GXSetZMode);
    ASSERT_NE(z, nullptr);
    // Depth is compared but not updated, so ground in front still hides the caster while the depth
    // buffer stays as it was.
    EXPECT_EQ(z->i[0], 1);
    EXPECT_EQ(z->i[1], GX_CMP_LEQUAL);
    EXPECT_EQ(z->i[2], 0);
    ASSERT_EQ(gxrec::count(gxrec::Fn::GXSetVertexDesc), 2u);
    // Both attributes, position and texture coordinate, must be sent as 16-bit indices to match
    // the four bytes per vertex in the display lists.
    for (size_t i = 0; i < 2; i++) EXPECT_EQ(gxrec::find(gxrec::Fn::GXSetVertexDesc, i)->i[1], GX_SEND_INDEX16);
    const gxrec::Call* op = gxrec::last(gxrec::Fn::GXSetTevColorOp);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->i[3], GX_TEV_SCALE_HALF); // the texture colour halved
}

TEST_F(CasterTest, DrawWithoutTextureIsFatal) {
    mgr.makeCaster(Vector3f(0, 0, 0), 10, 0);
    EXPECT_DEATH(mgr.draw(), "Z2Assert");
}

} // namespace
