// Material-driven pictures: the programme's stage kinds and konst weights,
// insertion limits, removal keeping ratios, black and white, the intensity
// kind, the PIC2 record over a material table, the material draw and the
// pane that switches alpha writes off.
#include <memory>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/support/layout_record_writer.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

// Each case checks a picture from the outside, either by reading the stage kinds back from its
// material or by looking at the calls gxrec recorded while it drew.
class Q2DPictureExTest : public Q2DTest {};

// The stage kinds of the blending programme by their inputs (colour a..d,
// alpha a..d), as the layout library defines them.
int kindOf(const Q2DTevStage* s) {
    // The row number is the kind, so the rows may not be reordered: an expected {2, 3, 4} means
    // rows 2, 3 and 4. No row is repeated, which makes the first match the right one.
    static const uint32_t kinds[8][8] = {
        {15, 8, 10, 15, 7, 4, 5, 7}, {15, 8, 10, 15, 5, 7, 7, 7}, {15, 8, 14, 15, 7, 4, 6, 7},
        {15, 8, 14, 0, 7, 4, 6, 0},  {15, 10, 0, 15, 7, 5, 0, 7}, {2, 4, 8, 15, 1, 2, 4, 7},
        {2, 4, 8, 15, 7, 7, 7, 2},   {2, 4, 0, 15, 1, 2, 0, 7},
    };
    const uint32_t got[8] = {s->colorA(), s->colorB(), s->colorC(), s->colorD(),
                             s->alphaA(), s->alphaB(), s->alphaC(), s->alphaD()};
    // All eight inputs have to agree. Kinds 0 and 1, and likewise 5 and 6, share their colour
    // inputs and differ in alpha alone. A stage that fits no row gives -1, which then shows up in
    // the compared list.
    for (int k = 0; k < 8; ++k)
        if (std::equal(got, got + 8, kinds[k])) return k;
    return -1;
}

std::vector<int> programme(const Q2DPictureEx& p) {
    // The picture must have a material here; one built from a record with an index past the table
    // has none.
    Q2DTevBlock* b = p.getMaterial()->getTevBlock();
    std::vector<int> out;
    for (uint32_t s = 0; s < b->getTevStageCount(); ++s) out.push_back(kindOf(b->getTevStage(s)));
    return out;
}

Image intensityImage() {
    Image im(8, 8);
    zbtest::TimgFields f;
    f.width = f.height = 8, f.format = 1; // I8
    im.bytes = zbtest::write_timg(f, std::vector<uint8_t>(64, 0x80));
    return im;
}

bool same(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(Q2DPictureExTest, TwoTexturesBlendByNormalisedKonstWeights) {
    Image a, b;
    Q2DPictureEx p(a.header(), Q2DPictureEx::kDefaultMaterialFlags);
    ASSERT_TRUE(p.appendTexture(b.header(), 1.0f));
    EXPECT_EQ(p.getTextureCount(), 2);
    // Two textures take three stages and three take four, while a single one without mapping takes
    // one.
    EXPECT_EQ(programme(p), (std::vector<int>{2, 3, 4}));
    Q2DTevBlock* block = p.getMaterial()->getTevBlock();
    EXPECT_TRUE(same(*block->getTevKonstColor(3), {255, 255, 127, 127}));
    EXPECT_TRUE(same(*block->getTevKonstColor(1), {255, 255, 127, 127}));
    EXPECT_EQ(block->getTevKonstColorSel(1), 0x1B);
    EXPECT_EQ(block->getTevKonstAlphaSel(0), 0x1D);
    EXPECT_EQ(block->getTevOrder(1)->texMap, 1);
    EXPECT_EQ(block->getTevOrder(2)->channel, 4);
    const Q2DTexGenBlock* gen = p.getMaterial()->getTexGenBlock();
    EXPECT_EQ(const_cast<Q2DTexGenBlock*>(gen)->getTexCoord(1)->mtx, 33);
    // Ratios 3 : 1 give weights 191 and 63.
    p.setBlendColorRatio(3, 1, 1, 1, 1, 1, 1, 1);
    // 3 / 4 of 255 is 191.25 and 1 / 4 is 63.75. Both are cut, not rounded, so the weights add up
    // to 254. The first texture's share lands in alpha and the second's in blue.
    EXPECT_TRUE(same(*block->getTevKonstColor(3), {255, 255, 63, 191}));
}

TEST_F(Q2DPictureExTest, InsertionNeedsRoomForOneMoreStage) {
    Image a, b, c, d;
    Q2DPictureEx two(a.header(), 0x20000); // a two-stage block
    // Two textures would need three stages and the block holds two, so the call is refused and the
    // count stays as it was.
    EXPECT_FALSE(two.appendTexture(b.header(), 1.0f));
    EXPECT_EQ(two.getTextureCount(), 1);
    Q2DPictureEx four(a.header(), 0x40000);
    // With one texture the valid places are 0 and 1. Place 2 is refused although the block still
    // has room.
    EXPECT_FALSE(four.insertTexture(b.header(), nullptr, 2, 1.0f)); // beyond the count
    EXPECT_TRUE(four.appendTexture(b.header(), 1.0f));
    EXPECT_TRUE(four.appendTexture(c.header(), 1.0f)); // four stages now
    EXPECT_FALSE(four.appendTexture(d.header(), 1.0f));
    EXPECT_EQ(four.getTextureCount(), 3);
    EXPECT_FALSE(four.appendTexture(static_cast<const QUTImageHeader*>(nullptr), 1.0f));
}

TEST_F(Q2DPictureExTest, RemovingKeepsTheOtherRatiosInOrder) {
    Image a, b, c;
    Q2DPictureEx p(a.header(), Q2DPictureEx::kDefaultMaterialFlags);
    ASSERT_TRUE(p.appendTexture(b.header(), 2.0f));
    ASSERT_TRUE(p.appendTexture(c.header(), 3.0f));
    // The index is cast because a plain 0 is also a null pointer constant and could match an
    // overload taking a pointer. Removing texture 0 moves the ratios 2 and 3 down to places 0 and
    // 1.
    ASSERT_TRUE(p.removeTexture(uint8_t(0)));
    EXPECT_EQ(p.getExColorRatio(0), 2.0f);
    EXPECT_EQ(p.getExAlphaRatio(1), 3.0f);
    EXPECT_EQ(p.getTexture(0)->getHeader(), b.header());
    EXPECT_EQ(programme(p), (std::vector<int>{2, 3, 4}));
    ASSERT_TRUE(p.removeTexture(uint8_t(1)));
    EXPECT_FALSE(p.removeTexture(uint8_t(0))); // the last texture stays
    EXPECT_EQ(programme(p), (std::vector<int>{0}));
}

TEST_F(Q2DPictureExTest, BlackAndWhiteAddAndRemoveTheMappingStage) {
    Image a;
    Q2DPictureEx p(a.header(), Q2DPictureEx::kDefaultMaterialFlags);
    ASSERT_TRUE(p.setBlackWhite({10, 20, 30, 40}, {200, 210, 220, 230}));
    EXPECT_TRUE(p.hasMappingStage());
    // The single texture's stage changes from kind 0 to kind 5 and a stage of kind 4 follows it,
    // so mapping costs one more stage.
    EXPECT_EQ(programme(p), (std::vector<int>{5, 4}));
    EXPECT_TRUE(same(p.getBlack(), {10, 20, 30, 40}));
    // Setting white by itself must carry the present black along and not fall back to the default.
    ASSERT_TRUE(p.setWhite({1, 1, 1, 1}));
    EXPECT_TRUE(same(p.getBlack(), {10, 20, 30, 40}));
    // Black of all zeros with full white is the neutral pair: nothing is left to map, so the extra
    // stage goes and the programme is back at kind 0.
    ASSERT_TRUE(p.setBlackWhite({0, 0, 0, 0}, kWhite));
    EXPECT_FALSE(p.hasMappingStage());
    EXPECT_EQ(programme(p), (std::vector<int>{0}));
    EXPECT_TRUE(same(p.getBlack(), {0, 0, 0, 0}));
    // A one-stage block never maps.
    Q2DPictureEx one(a.header(), 0);
    EXPECT_FALSE(one.setBlackWhite({0, 0, 0, 255}, kWhite));
}

TEST_F(Q2DPictureExTest, ASingleIntensityTextureTakesItsAlphaFromTheVertices) {
    Image i8 = intensityImage();
    Q2DPictureEx p(i8.header(), Q2DPictureEx::kDefaultMaterialFlags);
    EXPECT_EQ(programme(p), (std::vector<int>{1}));
    // Black with alpha 255 is not the neutral black, whose alpha is 0, so this call does add the
    // mapping stage.
    ASSERT_TRUE(p.setBlackWhite({0, 0, 0, 255}, kWhite));
    EXPECT_EQ(programme(p), (std::vector<int>{6, 4}));
}

TEST_F(Q2DPictureExTest, Pic2RecordsUseTheirScreenMaterial) {
    Q2DMaterial materials[2];
    materials[1].setTevBlock(new Q2DTevBlock4());
    materials[1].setAlpha(120);
    zbtest::Pic2Fields f;
    f.material = 1, f.visibilityAnm = 3;
    f.vertexColorAnm = {1, 0xFFFF, 2, 0xFFFF};
    f.pane.width = 32, f.pane.height = 16;
    const auto bytes = zbtest::write_pic2(f);
    QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
    Q2DPictureEx p(nullptr, in, 0x10000, materials, 2);
    // The constructor has to consume the whole record, or the next block would be read from the
    // wrong place.
    EXPECT_EQ(in.getPosition(), int32_t(bytes.size()));
    EXPECT_EQ(p.getKindTag(), Q2DPictureEx::kKindPIC2);
    EXPECT_EQ(p.getMaterial(), &materials[1]);
    EXPECT_EQ(materials[1].getPane(), &p);
    // The picture borrows its material from the table. The array is declared before the picture
    // and therefore outlives it.
    EXPECT_FALSE(p.ownsMaterial());
    EXPECT_EQ(p.getAlpha(), 120);
    EXPECT_EQ(p.getVisibilityIndex(), 3);
    EXPECT_EQ(p.getVertexColorIndex(2), 2);

    // The table has two entries, so index 2 is the first one outside. The picture then reports
    // index 0xFFFF, has no material, and its draw must cope with that.
    f.material = 2; // past the table
    f.visibilityAnm = 0xFFFF;
    const auto past = zbtest::write_pic2(f);
    QSUMemoryInputStream in2(past.data(), int32_t(past.size()));
    Q2DPictureEx none(nullptr, in2, 0x10000, materials, 2);
    EXPECT_EQ(none.getMaterial(), nullptr);
    EXPECT_EQ(none.getMaterialIndex(), 0xFFFF);
    EXPECT_EQ(none.getAlpha(), 255);
    EXPECT_EQ(none.getVisibilityIndex(), 0xFFFF);
    none.drawSelf(0, 0);
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 0u);
}

TEST_F(Q2DPictureExTest, TheMaterialSetsTheStateOfEveryDraw) {
    Image a;
    Q2DPictureEx p(0, Q2DBox{0, 0, 40, 20}, a.header(), 0x40000);
    p.drawSelf(0, 0);
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 1u);
    EXPECT_EQ(gxrec::count(Fn::GXSetTevStageCount), 1u);
    // The differences turn the two pointers into positions in the call log: the material's state
    // must be set before the first vertex goes out.
    EXPECT_LT(gxrec::find(Fn::GXSetDither) - &gxrec::calls()[0], gxrec::find(Fn::GXBegin) - &gxrec::calls()[0]);
    gxrec::clear();
    p.getMaterial()->setEnable(0);
    p.drawSelf(0, 0);
    p.draw(0, 0, false, false, false);
    // A disabled material stops both draw forms before any state call, not just before the quad.
    EXPECT_TRUE(gxrec::calls().empty());
    p.getMaterial()->setEnable(1);
    p.draw(5, 5, true, false, false);
    const std::vector<Vertex> v = vertices(0);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].s, 32768.0f); // mirrored: left takes 1
    // The x is neither 40, the box width, nor 37: this draw form ignores the box, and the position
    // 5 is not part of the vertex.
    EXPECT_EQ(v[1].x, 32.0f);    // the texture's own size
    EXPECT_EQ(gxrec::last(Fn::GXSetTevStageCount)->i[0], 1);
}

TEST_F(Q2DPictureExTest, TheSetPaneLeavesAlphaWritesOffForLaterPanes) {
    Image a;
    Q2DPane root(0, Q2DBox{0, 0, 640, 480});
    root.appendChild(
        new Halvick::TGXSetPane(Q2DTagOf("test"), Q2DBox{0, 0, 10, 10}, "dummy", Q2DPictureEx::kDefaultMaterialFlags));
    // Appended after the set pane because children draw in that order; the picture has to meet the
    // state the set pane leaves.
    root.appendChild(new Q2DPictureEx(0, Q2DBox{0, 0, 20, 20}, a.header(), 0x40000));
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    root.draw(0, 0, &ortho, false, true);
    const gxrec::Call* off = gxrec::last(Fn::GXSetAlphaUpdate);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->i[0], 0);
    // A single call in the whole draw, and it switches off, so nothing turned alpha writes on
    // again for the picture.
    EXPECT_EQ(gxrec::count(Fn::GXSetAlphaUpdate), 1u);
    EXPECT_EQ(gxrec::find(Fn::GXSetColorUpdate)->i[0], 1);
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 1u); // the set pane draws nothing
}

} // namespace
