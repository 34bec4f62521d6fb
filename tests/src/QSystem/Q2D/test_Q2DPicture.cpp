// Pictures: TEV stage counts and konst bytes, texture insertion, removal and
// replacement with their ownership, palette slots, texture coordinates from
// bindings, the draw variants through the recording fake, the VR button
// replacement and the PIC1 record (well formed, short and from an archive).
#include <cstring>
#include <memory>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/include/QSystem/Q2D/hooks/watch.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

// Drives pictures against a recording graphics fake and checks both their stored state and the
// calls that drawing emits. A test builds a picture from images, a PIC1 record or a PIC2 record
// with a material table, changes it, and reads back counts, konst bytes, ownership bits or
// recorded vertices. Recorded calls pile up until gxrec::clear, so tests that count calls clear
// just before the draw they measure. Ownership is the recurring rule: one bit per texture slot
// says whether the picture deletes that texture, and the bits move with the slots.
class Q2DPictureTest : public Q2DTest {};

// The stage count in force at the last quad (the restore after it sets 1).
uint32_t last_stage_count() {
    // Walks the record in call order and copies the running count at each GXBegin, so later quads
    // replace earlier ones and no clear is needed between draws. With no quad recorded the answer
    // is 0.
    uint32_t count = 0, atQuad = 0;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn == Fn::GXSetTevStageCount) count = uint32_t(c.i[0]);
        if (c.fn == Fn::GXBegin) atQuad = count;
    }
    return atQuad;
}

TEST_F(Q2DPictureTest, TevStageCountFollowsTexturesColoursAndAlpha) {
    Image a, b, c, d;
    Q2DPicture pic(a.header());
    EXPECT_EQ(pic.getTextureCount(), 1);
    pic.draw(0, 0, false, false, false);
    EXPECT_EQ(last_stage_count(), 1u) << "one texture, default colours";

    pic.setBlack({1, 0, 0, 0});
    pic.draw(0, 0, false, false, false);
    EXPECT_EQ(last_stage_count(), 2u) << "the black/white mapping stage";
    pic.setBlack({0, 0, 0, 0});

    pic.setAlpha(254);
    pic.draw(0, 0, false, false, false);
    EXPECT_EQ(last_stage_count(), 2u) << "the vertex-colour stage for a draw alpha of 254";
    pic.setAlpha(255);
    pic.setCornerColor(kWhite, kWhite, GXColor{255, 255, 254, 255}, kWhite);
    pic.draw(0, 0, false, false, false);
    EXPECT_EQ(last_stage_count(), 2u) << "one corner that is not white";

    // The corner set to 254 stays in force, so after these appends the draw needs four texture
    // stages, one for the white change below and one for vertex colours: 4 + 1 + 1 = 6.
    ASSERT_TRUE(pic.appendTexture(b.header(), 1.0f));
    ASSERT_TRUE(pic.appendTexture(c.header(), 1.0f));
    ASSERT_TRUE(pic.appendTexture(d.header(), 1.0f));
    EXPECT_FALSE(pic.appendTexture(a.header(), 1.0f)) << "four is full";
    pic.setWhite({1, 2, 3, 4});
    // The calls of the earlier draws have to go first, or the count of colour operations below
    // would cover more than this one draw.
    gxrec::clear();
    pic.draw(0, 0, false, false, false);
    EXPECT_EQ(last_stage_count(), 6u);
    EXPECT_EQ(gxrec::count(Fn::GXSetTevColorOp), 6u);
    // Stage 3 mixes texture 3 in by konst 0's green byte.
    const gxrec::Call* sel = gxrec::find(Fn::GXSetTevKonstColorSel, 2);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->i[0], 3);
    EXPECT_EQ(sel->i[1], 0x14);
}

TEST_F(Q2DPictureTest, TextureAlphaInputFollowsTheImagesAlphaFlag) {
    Image plain, withAlpha(32, 32, false, true);
    // Both images go through the same draw and differ in the alpha flag, the fourth constructor
    // argument, so the change from 3 to 4 in the first alpha input can only come from that flag.
    for (const Image* img : {&plain, &withAlpha}) {
        gxrec::clear();
        Q2DPicture pic(img->header());
        pic.draw(0, 0, false, false, false);
        const gxrec::Call* a = gxrec::find(Fn::GXSetTevAlphaInputs);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->i[1], img == &plain ? 3 : 4);
    }
}

TEST_F(Q2DPictureTest, KonstBytesFromRatios) {
    Image a, b, c, d;
    Q2DPicture pic(a.header());
    // The pointer is fetched once and read again after each append, so the bytes have to be
    // updated in place when a texture is added, without waiting for a draw.
    const uint8_t* k = pic.getColorKonst();
    EXPECT_EQ(k[3], 0) << "one texture";
    pic.appendTexture(b.header(), 1.0f);
    EXPECT_EQ(k[3], 127);
    pic.appendTexture(c.header(), 1.0f);
    // Each byte is the new texture's share of the ratio sum so far, (1 - sum before / sum with it)
    // * 255, cut to a whole number. With ratios of 1 the second texture gives 127.5, so 127, and
    // the fourth gives 63.75, so 63. The third gives 84 and not 85 because 1 - 2/3 in float falls
    // just under a third.
    EXPECT_EQ(k[2], 84);
    EXPECT_EQ(k[3], 127);
    pic.appendTexture(d.header(), 1.0f);
    EXPECT_EQ(k[0], 0);
    EXPECT_EQ(k[1], 63);
    EXPECT_EQ(k[2], 84);
    EXPECT_EQ(k[3], 127);
    // The sums run 3, 4, 4, 4. The second texture's share is a quarter, and the third's is 1 - 4/4
    // = 0. The nines in the last four arguments must not disturb the bytes checked here.
    pic.setBlendAlphaRatio(3, 1, 0, 0, 9, 9, 9, 9);
    EXPECT_EQ(pic.getAlphaKonst()[3], uint8_t(int32_t((1.0f - 3.0f / 4.0f) * 255.0f)));
    EXPECT_EQ(pic.getAlphaKonst()[2], 0) << "the third ratio adds nothing";
    EXPECT_EQ(pic.getColorKonst()[3], 127) << "colour ratios unchanged";
    pic.draw(0, 0, false, false, false);
    const gxrec::Call* konst = gxrec::find(Fn::GXSetTevKonstColor);
    ASSERT_NE(konst, nullptr);
    // The recorded arguments are the register followed by red, green, blue and alpha, so i[2] has
    // to match k[1] and i[4] has to match k[3].
    EXPECT_EQ(konst->i[0], 0);
    EXPECT_EQ(konst->i[2], 63);
    EXPECT_EQ(konst->i[4], 127);

    Q2DPicture zero(a.header());
    zero.appendTexture(b.header(), 0.0f);
    // With all ratios 0 the share would be 0 / 0, which has no usable integer value, so this case
    // has to yield a plain 0.
    zero.setBlendRatio(0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(zero.getColorKonst()[3], 0) << "a sum of 0";
}

TEST_F(Q2DPictureTest, InsertRemoveAndReplaceWithOwnership) {
    Image a, b, n(64, 16), r(8, 8);
    Q2DPicture pic(a.header());
    // The first ratio becomes 2 so that the three textures end up with different ratios, 5, 2 and
    // 3. A ratio that failed to move along with its texture would then show.
    pic.setBlendRatio(2, 1, 1, 1, 1, 1, 1, 1);
    ASSERT_TRUE(pic.appendTexture(b.header(), 3.0f));
    QUTTexture* texA = pic.getTexture(0);
    QUTTexture* texB = pic.getTexture(1);
    ASSERT_TRUE(pic.insertTexture(n.header(), 0, 5.0f));
    EXPECT_EQ(pic.getTexture(1), texA);
    EXPECT_EQ(pic.getTexture(2), texB);
    EXPECT_EQ(pic.getColorRatio(0), 5.0f);
    EXPECT_EQ(pic.getColorRatio(1), 2.0f);
    EXPECT_EQ(pic.getColorRatio(2), 3.0f);
    EXPECT_EQ(pic.getOwnedMask(), 0x7);
    EXPECT_FALSE(pic.insertTexture(n.header(), 5, 1.0f)) << "past the count";
    // The cast selects the overload that takes an image header; a bare nullptr would fit the
    // texture object overload as well.
    EXPECT_FALSE(pic.insertTexture(static_cast<const QUTImageHeader*>(nullptr), 0, 1.0f));

    // The cast is needed because a literal 0 converts equally well to an index and to a null
    // texture pointer. The ratios, textures and ownership bits close up by one slot, taking the
    // mask from 0x7 to 0x3.
    ASSERT_TRUE(pic.removeTexture(uint8_t(0))); // destroys the owned new texture
    EXPECT_EQ(pic.getTexture(0), texA);
    EXPECT_EQ(pic.getTextureCount(), 2);
    EXPECT_EQ(pic.getOwnedMask(), 0x3);

    // A texture object handed in is not owned, and removing it leaves it alone.
    auto given = std::make_unique<QUTTexture>(r.header(), uint8_t(0));
    // Prepending shifts the mask 0x3 up to 0x6 and leaves bit 0 clear for the given texture. The
    // unique_ptr deletes that object at the end of the test, so a set bit here would mean a second
    // delete.
    ASSERT_TRUE(pic.prependTexture(given.get(), 1.0f));
    EXPECT_EQ(pic.getOwnedMask(), 0x6);
    QUTTexture stranger;
    EXPECT_FALSE(pic.removeTexture(&stranger));
    ASSERT_TRUE(pic.removeTexture(given.get()));
    EXPECT_EQ(pic.getOwnedMask(), 0x3);

    // Replacing keeps count, ratios and ownership and answers the old image;
    // at the count it appends and answers null.
    EXPECT_EQ(pic.replaceTexture(r.header(), 1), b.header());
    EXPECT_EQ(pic.getTexture(1)->getHeader(), r.header());
    EXPECT_EQ(pic.replaceTexture(b.header(), 2), nullptr);
    EXPECT_EQ(pic.getTextureCount(), 3);
    // The count is 3 now, so position 4 is past it and nothing is appended. Null comes back for an
    // append, for a position out of range and for a null header alike, so a caller has to look at
    // the count to tell them apart.
    EXPECT_EQ(pic.replaceTexture(b.header(), 4), nullptr);
    EXPECT_EQ(pic.replaceTexture(static_cast<const QUTImageHeader*>(nullptr), 0), nullptr);

    // A picture down to one texture refuses all three ways of removing it: by index, as the last
    // one, and by pointer.
    Q2DPicture single(a.header());
    EXPECT_FALSE(single.removeTexture(uint8_t(0)));
    EXPECT_FALSE(single.removeLastTexture());
    EXPECT_EQ(single.getTextureCount(), 1);
    EXPECT_FALSE(single.removeTexture(single.getTexture(0))) << "never the only texture";
}

TEST_F(Q2DPictureTest, FirstTexturePlacesTheBoxAndPreparedObjectsAreUsed) {
    Image wide(64, 16), other;
    Q2DPicture pic;
    EXPECT_TRUE(pic.prepareTextures(2));
    EXPECT_FALSE(pic.prepareTextures(5));
    // A request for 2 still sets the bits of all four slots, and the refused request for 5 leaves
    // them as they are. Owned bits can therefore exist for slots beyond the texture count.
    EXPECT_EQ(pic.getOwnedMask(), 0xF);
    QUTTexture* prepared0 = pic.getTexture(0);
    ASSERT_TRUE(pic.appendTexture(wide.header(), 1.0f));
    EXPECT_EQ(pic.getTexture(0), prepared0);
    // The picture was built without a box, so its first texture gives it the image's 64 by 16.
    EXPECT_EQ(pic.getBox().x1, 64.0f);
    EXPECT_EQ(pic.getBox().y1, 16.0f);
    // Inserting an object drops the prepared object of the last slot.
    QUTTexture mine(other.header(), uint8_t(0));
    // This texture lives on the stack, so its slot must not carry an owned bit, even though the
    // slot held an owned prepared object before.
    ASSERT_TRUE(pic.appendTexture(&mine, 1.0f));
    EXPECT_EQ(pic.getOwnedMask() & 0x2, 0);
    EXPECT_TRUE(pic.isUsingImage(wide.header()));
    EXPECT_FALSE(pic.isUsingImage(Image().header()));
    // `mine` is declared after the picture and so is destroyed before it; taking it out here keeps
    // the picture from holding a dead pointer at the end of the scope.
    EXPECT_TRUE(pic.removeTexture(uint8_t(1)));
}

TEST_F(Q2DPictureTest, PaletteSlotsOfColourIndexedImages) {
    Image i0(8, 8, true), i1(8, 8, true), i2(8, 8, true), i3(8, 8, true), direct;
    Q2DPicture pic(i0.header());
    ASSERT_TRUE(pic.appendTexture(i1.header(), 1.0f));
    ASSERT_TRUE(pic.getTexture(0)->getPaletteInUse());
    EXPECT_EQ(pic.getTexture(0)->getPaletteInUse()->getSlot(), 0);
    EXPECT_EQ(pic.getTexture(1)->getPaletteInUse()->getSlot(), 1);
    // 255 matches no texture, so the slots of both textures count as taken and the first gap is 2.
    // Passing a texture's index leaves that texture out of the search.
    EXPECT_EQ(pic.findFreePaletteSlot(255), 2);
    EXPECT_EQ(pic.findFreePaletteSlot(0), 0) << "a texture's own slot is free for itself";
    ASSERT_TRUE(pic.appendTexture(i2.header(), 1.0f));
    ASSERT_TRUE(pic.appendTexture(i3.header(), 1.0f));
    EXPECT_EQ(pic.getTexture(3)->getPaletteInUse()->getSlot(), 3);
    // 0 is also the answer when nothing is free, so the result alone does not tell a free slot 0
    // from a full set.
    EXPECT_EQ(pic.findFreePaletteSlot(255), 0) << "all four taken";
    Q2DPicture mixed(direct.header());
    EXPECT_EQ(mixed.findFreePaletteSlot(255), 0);
}

TEST_F(Q2DPictureTest, TexCoordsFromBindings) {
    Image square(32, 32);
    Q2DPicture pic(square.header());
    int16_t tc[8];
    pic.calcTexCoords(pic.getTexture(0), 0x0F, 0, false, tc);
    // Pairs run top-left, top-right, bottom-left, bottom-right, and 256 stands for one full width
    // or height of the texture. Binding all four sides stretches the image once over the box.
    const int16_t stretched[8] = {0, 0, 256, 0, 0, 256, 256, 256};
    EXPECT_EQ(0, std::memcmp(tc, stretched, sizeof tc));

    // The box is now twice as wide as the 32-pixel texture. Held at left and top, the image keeps
    // its size and repeats, so the right edge is at 64 / 32 * 256 = 512.
    pic.place(Q2DBox{0, 0, 64, 32});
    pic.calcTexCoords(pic.getTexture(0), 0x08 | 0x02, 0, false, tc); // left and top
    const int16_t anchored[8] = {0, 0, 512, 0, 0, 256, 512, 256};
    EXPECT_EQ(0, std::memcmp(tc, anchored, sizeof tc));

    pic.calcTexCoords(pic.getTexture(0), 0, 0, false, tc); // centred at natural scale
    // Unbound, the 32 spare pixels are split evenly: the left edge lies 16 pixels before the
    // texture, -16 / 32 * 256 = -128, and the right edge at 48 / 32 * 256 = 384.
    EXPECT_EQ(tc[0], -128);
    EXPECT_EQ(tc[2], 384);

    pic.place(Q2DBox{0, 0, 32, 32});
    pic.calcTexCoords(pic.getTexture(0), 0x0F, 0, true, tc);
    // Rotated, each corner takes the coordinates of a neighbour: the top-left corner shows the
    // texture's bottom-left, and the top-right shows its top-left.
    const int16_t rotated[8] = {0, 256, 0, 0, 256, 256, 256, 0};
    EXPECT_EQ(0, std::memcmp(tc, rotated, sizeof tc));
    pic.calcTexCoords(pic.getTexture(0), 0x0F, 2, false, tc); // mirrored horizontally
    EXPECT_EQ(tc[0], 256);
    EXPECT_EQ(tc[2], 0);
    // With the output array left out, the result goes into the picture's own coordinates, which is
    // why the next line reads getTexCoords.
    pic.calcTexCoords(nullptr, 0, 0, false); // without a texture the ratio is 1
    EXPECT_EQ(0, std::memcmp(pic.getTexCoords(), stretched, sizeof tc));
}

TEST_F(Q2DPictureTest, DrawOutCoordinatesAndRestores) {
    Image img(32, 16);
    Q2DPicture pic(img.header());
    // The first box is where the quad goes and the second is where one copy of the texture lies.
    // Equal boxes give coordinates from 0 to 1.
    pic.drawOut(Q2DBox{10, 20, 42, 36}, Q2DBox{10, 20, 42, 36});
    auto v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].s, 0.0f);
    EXPECT_FLOAT_EQ(v[2].s, 1.0f);
    EXPECT_FLOAT_EQ(v[2].t, 1.0f);
    gxrec::clear();
    pic.drawOut(10.5f, 20.0f, 64.0f, 16.0f, 10.5f, 20.0f); // twice as wide as the texture
    v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].s, 0.0f);
    // The texture starts at the quad's left edge and is 32 wide, so the right edge at 64 gives 64
    // / 32 = 2.
    EXPECT_FLOAT_EQ(v[1].s, 2.0f);
    EXPECT_FLOAT_EQ(v[0].x, 10.0f) << "positions truncated to whole numbers";
    EXPECT_FLOAT_EQ(v[1].x, 74.0f);
    const gxrec::Call* pos = gxrec::last(Fn::GXSetVertexAttrFormat);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(gxrec::last(Fn::GXSetVertexDesc)->i[1], 0) << "texture coordinate 0 no longer sent";
    gxrec::clear();
    // The second box runs from 5 to 5, and its width is what coordinates are divided by, so the
    // draw has to stop before it emits anything.
    pic.drawOut(Q2DBox{0, 0, 10, 10}, Q2DBox{5, 5, 5, 9}); // no texture width: nothing
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 0u);
    pic.hide();
    pic.draw(0, 0, false, false, false);
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 0u);
}

TEST_F(Q2DPictureTest, TreeDrawUsesTheStoredCoordinatesUnderTheGlobalMatrix) {
    Image img(32, 32);
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    Q2DPane root(0, Q2DBox{0, 0, 640, 480});
    auto* pic = new Q2DPicture(img.header());
    root.appendChild(pic);
    pic->move(100, 50);
    pic->setAlpha(128);
    // The corner alpha of 200 is scaled by the pane alpha of 128 in whole numbers, 25600 / 255 =
    // 100, and the red stays as given.
    pic->setCornerColor(GXColor{255, 0, 0, 200});
    const int16_t coords[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    pic->setTexCoords(coords);
    gxrec::clear();
    root.draw(0, 0, &ortho, false, true);
    const auto v = vertices();
    ASSERT_EQ(v.size(), 4u);
    // Vertices stay relative to the picture, from 0 to 32. The move to 100, 50 appears only in the
    // matrix, whose entries 3 and 7 are the x and y translation of its three rows of four.
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[2].x, 32.0f);
    EXPECT_EQ(v[0].color.a, 200 * 128 / 255);
    EXPECT_EQ(v[0].s, 1);
    // Stored pairs run left to right and top to bottom, while the quad goes round its edge. The
    // third vertex therefore takes the last pair (7, 8) and the fourth takes the third pair (5,
    // 6).
    EXPECT_EQ(v[2].s, 7) << "the third vertex is bottom-right";
    EXPECT_EQ(v[3].s, 5);
    const gxrec::Call* m = gxrec::last(Fn::GXLoadPositionMatrix);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->f[3], 100.0f);
    EXPECT_FLOAT_EQ(m->f[7], 50.0f);
    ASSERT_EQ(zbtest::fake::q2d::watch().draws.size(), 1u);
    EXPECT_FLOAT_EQ(zbtest::fake::q2d::watch().draws[0].x, 100.0f);
    EXPECT_EQ(zbtest::fake::q2d::watch().draws[0].image, img.header());
}

TEST_F(Q2DPictureTest, ButtonReplacementTableHolds128Images) {
    Image img(16, 16);
    // One image more than the table holds, each 2 by 2 pixels of four bytes. Distinct addresses
    // make every chip a different image, even though their bytes are equal.
    static uint8_t chips[Q2DPicture::kReplacementSlots + 1][16];
    int next = 0;
    // The hook hands out the chip that `next` points at and steps on, so setting `next` before a
    // draw chooses which image that draw sees.
    zbtest::fake::q2d::watch().replace = [&](const void*, const void** rgba, int32_t* w, int32_t* h) {
        *rgba = chips[next++];
        *w = 2, *h = 2;
        return true;
    };
    Q2DPicture pic(img.header());
    for (int k = 0; k < Q2DPicture::kReplacementSlots; ++k) {
        gxrec::clear();
        pic.draw(0, 0, false, false, false);
        // The picture's own texture was set up when the picture was built, so the one object
        // initialised in each draw belongs to the new chip.
        ASSERT_EQ(gxrec::count(Fn::GXInitTexObj), 1u) << k;
        ASSERT_EQ(gxrec::count(Fn::GXLoadTexObj), 2u) << "the texture, then the chip in map 0";
    }
    // The same image again needs no new object; the 129th image is not bound.
    next = 5;
    gxrec::clear();
    pic.draw(0, 0, false, false, false);
    EXPECT_EQ(gxrec::count(Fn::GXInitTexObj), 0u);
    EXPECT_EQ(gxrec::count(Fn::GXLoadTexObj), 2u);
    next = Q2DPicture::kReplacementSlots;
    gxrec::clear();
    pic.draw(0, 0, false, false, false);
    EXPECT_EQ(gxrec::count(Fn::GXLoadTexObj), 1u);
}

// ---- PIC1 ----

zbtest::Pic1Fields pic1(uint8_t count) {
    zbtest::Pic1Fields f;
    f.pane.tag = "pict", f.pane.width = 40, f.pane.height = 20, f.pane.x = 5;
    f.count = count;
    f.mirror = 2;
    f.black = {1, 2, 3, 4}, f.white = {5, 6, 7, 8};
    f.corners[3] = {9, 9, 9, 9};
    return f;
}

TEST_F(Q2DPictureTest, Pic1FieldCounts) {
    {
        ByteStream in(zbtest::write_pic1(pic1(3)));
        Q2DPicture p(nullptr, in.stream, nullptr);
        EXPECT_EQ(p.getKindTag(), Q2DPicture::kKindPIC1);
        EXPECT_EQ(p.getTag(), Q2DTagOf("pict"));
        EXPECT_EQ(p.getTextureCount(), 0);
        EXPECT_EQ(p.getTexCoords()[0], 0) << "no mirror byte read";
        EXPECT_EQ(p.getBlack().a, 0);
        EXPECT_EQ(p.getWhite().r, 255);
        EXPECT_EQ(p.getCornerColors()[3].r, 255);
        // Even when the count leaves fields unread, the stream has to finish at the end of the
        // block, where the next one would begin.
        EXPECT_EQ(in.stream.getPosition(), int32_t(in.bytes.size()));
    }
    {
        ByteStream in(zbtest::write_pic1(pic1(6)));
        Q2DPicture p(nullptr, in.stream, nullptr);
        EXPECT_EQ(p.getTexCoords()[0], 256) << "mirrored horizontally";
        EXPECT_EQ(p.getBlack().a, 4);
        EXPECT_EQ(p.getWhite().r, 255) << "white not in a count of 6";
    }
    {
        ByteStream in(zbtest::write_pic1(pic1(11)));
        Q2DPicture p(nullptr, in.stream, nullptr);
        EXPECT_EQ(p.getWhite().r, 5);
        EXPECT_EQ(p.getCornerColors()[3].r, 9);
    }
}

TEST_F(Q2DPictureTest, ShortOrCutPic1BlocksStopAtTheirEnd) {
    std::vector<uint8_t> whole = zbtest::write_pic1(pic1(11));
    // Cut inside the colours by the block size; a next block of 0x22s follows.
    const size_t keep = whole.size() - 12;
    // The size is lowered and the bytes are cut to match, then filler follows. Reading on past the
    // stated size would give the last corner 0x22, which is 34, and not the default 255.
    std::vector<uint8_t> shortened = zbtest::write_pic1(pic1(11), int64_t(keep));
    shortened.resize(keep);
    shortened.insert(shortened.end(), 24, 0x22);
    ByteStream in(shortened);
    Q2DPicture p(nullptr, in.stream, nullptr);
    EXPECT_EQ(in.stream.getPosition(), int32_t(keep));
    EXPECT_EQ(p.getCornerColors()[3].r, 255) << "not taken from the next block";
    // Tries every cut length, including an empty stream. Construction has to survive each one
    // without moving past the bytes there are.
    for (size_t n = 0; n < whole.size(); ++n) {
        ByteStream cut(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
        Q2DPicture c(nullptr, cut.stream, nullptr);
        EXPECT_LE(cut.stream.getPosition(), int32_t(n));
        EXPECT_EQ(c.getTextureCount(), 0);
    }
    // A reference whose name runs past the block resolves to nothing.
    zbtest::Pic1Fields f = pic1(11);
    f.imageKind = 2, f.image = "a_btn.bti";
    std::vector<uint8_t> named = zbtest::write_pic1(f);
    const size_t cutInName = named.size() - 30;
    // The record is written twice because its full length has to be known before a size can be
    // chosen that ends inside the name.
    named = zbtest::write_pic1(f, int64_t(cutInName));
    ByteStream r(named);
    Q2DPicture q(nullptr, r.stream, nullptr);
    EXPECT_EQ(q.getTextureCount(), 0);
    EXPECT_EQ(r.stream.getPosition(), int32_t(cutInName));
}

TEST_F(Q2DPictureTest, Pic1ResolvesItsImageAndNamesItToTheWatch) {
    Image img(16, 8);
    zbtest::RarcWriter w("arc");
    w.root().dir("timg", "TIMG").file("a_btn.bti", std::string(img.bytes.begin(), img.bytes.end()));
    const std::vector<uint8_t> archive = w.build();
    zbtest::Pic1Fields f = pic1(11);
    f.imageKind = 2, f.image = "a_btn.bti";
    const std::vector<uint8_t> record = zbtest::write_pic1(f);
    // Checks inside the child use HCHECK, and the parent turns its result into a test failure
    // through EXPECT_CHILD_OK. The image, archive bytes and record are built before the child
    // starts.
    auto result = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        void* image = std::malloc(archive.size());
        std::memcpy(image, archive.data(), archive.size());
        QKRArchive* arc = QKRArchive::mount(image, uint32_t(archive.size()), root, 1);
        HCHECK(arc != nullptr);
        // A failed HCHECK does not leave the function, so this return keeps the lines below from
        // using a null archive.
        if (!arc) return;
        {
            // The inner scope destroys the pictures before the archive is unmounted, because their
            // textures point at image data that lies inside it.
            QSUMemoryInputStream in(record.data(), int32_t(record.size()));
            Q2DPicture p(nullptr, in, arc);
            HCHECK(p.getTextureCount() == 1);
            HCHECK(p.getTexture(0) && p.getTexture(0)->getWidth() == 16);
            // The width stays the record's 40 and does not become the image's 16, unlike a picture
            // built without a box, which takes its first texture's size.
            HCHECK(p.getBox().width() == 40.0f);
            const auto& named = zbtest::fake::q2d::watch().named;
            HCHECK(named.size() == 1 && named[0].second == "a_btn.bti");
            HCHECK(Q2DScreen::findResource("a_btn.bti") == p.getTexture(0)->getHeader());
            // No archive is passed here, so the name has to be found among those already mounted;
            // an unknown name gives a picture without textures.
            Q2DPicture byName("a_btn.bti");
            HCHECK(byName.getTextureCount() == 1);
            Q2DPicture missing("none.bti");
            HCHECK(missing.getTextureCount() == 0);
        }
        arc->unmount();
    });
    EXPECT_CHILD_OK(result);
}

} // namespace

// ---- PIC2 ----

namespace {

// A TEV block that holds textures it owns until told otherwise.
class HoldingBlock : public Q2DTevBlock {
public:
    // Deletes only the slots whose bit is still set. Textures whose bits were cleared now belong
    // to the picture, and deleting them here too would free them twice.
    ~HoldingBlock() override {
        for (int i = 0; i < 8; ++i)
            if (owned >> i & 1) delete textures[i];
    }
    uint32_t getType() const override { return 0; }
    uint8_t getMaxStageCount() const override { return 16; }
    Q2DTevColor* getTevColor(uint32_t i) override { return i < 4 ? &colors[i] : nullptr; }
    GXColor* getTevKonstColor(uint32_t i) override { return i < 4 ? &konst[i] : nullptr; }
    uint8_t getTevStageCount() const override { return stages; }
    QUTTexture* getTexture(uint32_t i) const override { return i < 8 ? textures[i] : nullptr; }
    // The mask names the bits to keep, so a call can give ownership up but not gain it: 0x23
    // masked with 0xF0 leaves 0x20.
    void maskTextureOwnership(uint8_t mask) override { owned = uint8_t(owned & mask); }

    Q2DTevColor colors[4];
    GXColor konst[4] = {};
    uint8_t stages = 1;
    QUTTexture* textures[8] = {};
    uint8_t owned = 0;
};

// Gives each test a fresh table of two materials, with a filled block set on entry 1 and nothing
// set on entry 0.
class Q2DPic2Test : public Q2DTest {
protected:
    void SetUp() override {
        Q2DTest::SetUp();
        auto* block = new HoldingBlock();
        block->textures[0] = new QUTTexture(a_.header(), uint8_t(0));
        block->textures[1] = new QUTTexture(b_.header(), uint8_t(0));
        block->textures[5] = new QUTTexture(b_.header(), uint8_t(0));
        // Bits 0, 1 and 5, matching the three textures made above. Slot 5 lies beyond the four a
        // picture can hold, so it shows what stays behind.
        block->owned = 0x23;
        // 0x1FF does not fit in a byte, which makes the narrowing to 8 bits visible when this
        // colour becomes the picture's black.
        block->colors[0] = {0x1FF, 2, 3, 4};
        block->colors[1] = {5, 6, 7, 8};
        // The ratios are read from alpha back to red, so {1, 2, 3, 4} gives the first texture 4
        // and the fourth 1. Register 1 holds the alpha ratios in the same way.
        block->konst[3] = {1, 2, 3, 4}; // ratios 4, 3, 2, 1
        block->konst[1] = {9, 9, 9, 9};
        // A second, plain pointer for looking into the block after a picture is read; the fixture
        // does not delete through it.
        block_ = block;
        materials_[1].setTevBlock(block);
        materials_[1].getTexGenBlock()->setTexGenNum(2);
        materials_[1].getColorBlock()->getMatColor(0)->a = 99;
    }
    // The stream is local, so its final position is saved in end_ for the tests, and the bytes
    // stay in a member so that their size can be compared with it.
    std::unique_ptr<Q2DPicture> read(const zbtest::Pic2Fields& f, int64_t size = -1) {
        bytes_ = zbtest::write_pic2(f, size);
        QSUMemoryInputStream in(bytes_.data(), int32_t(bytes_.size()));
        auto p = std::make_unique<Q2DPicture>(nullptr, in, materials_, 2u);
        end_ = in.getPosition();
        return p;
    }
    Image a_, b_;
    Q2DMaterial materials_[2];
    HoldingBlock* block_ = nullptr;
    std::vector<uint8_t> bytes_;
    int32_t end_ = 0;
};

TEST_F(Q2DPic2Test, TakesTexturesRatiosAndColoursFromItsMaterial) {
    zbtest::Pic2Fields f;
    f.material = 1;
    f.coords = {1, 2, 3, 4, 5, 6, 7, 8};
    f.corners[2] = {10, 20, 30, 40};
    f.pane.width = 30, f.pane.height = 20;
    block_->stages = 3; // the standard count for two textures: no mapping
    auto p = read(f);
    EXPECT_EQ(end_, int32_t(bytes_.size()));
    EXPECT_EQ(p->getKindTag(), Q2DPicture::kKindPIC1);
    EXPECT_EQ(p->getAlpha(), 99);
    EXPECT_EQ(p->getTextureCount(), 2);
    EXPECT_EQ(p->getTexture(0), block_->textures[0]);
    EXPECT_EQ(p->getOwnedMask(), 0x3);
    // Ownership moves in two matching steps: the picture's mask gains bits 0 and 1 while the
    // block's 0x23 drops to 0x20. Each texture then has exactly one owner when both are destroyed.
    EXPECT_EQ(block_->owned, 0x20) << "textures 4 to 7 stay the block's";
    EXPECT_EQ(p->getColorRatio(0), 4.0f);
    EXPECT_EQ(p->getColorRatio(3), 1.0f);
    EXPECT_EQ(p->getAlphaRatio(0), 9.0f);
    EXPECT_EQ(p->getBlack().r, 0);
    EXPECT_EQ(p->getTexCoords()[7], 8);
    EXPECT_EQ(p->getCornerColors()[2].b, 30);
    EXPECT_EQ(p->getBox().width(), 30.0f);
}

TEST_F(Q2DPic2Test, OtherStageCountsMapBetweenTheBlocksRegisters) {
    zbtest::Pic2Fields f;
    f.material = 1;
    // Any count other than the standard 3 is taken as a black and white mapping, so the block's
    // first two colour registers become black and white. In the test above the same registers were
    // ignored and black stayed 0.
    block_->stages = 2; // two textures would take three stages
    auto p = read(f);
    EXPECT_EQ(p->getBlack().r, 0xFF) << "16-bit components cut to 8 bits";
    EXPECT_EQ(p->getBlack().a, 4);
    EXPECT_EQ(p->getWhite().a, 8);
}

TEST_F(Q2DPic2Test, WithoutAMaterialOrPastTheTableThereIsNoTexture) {
    // Three ways to have no textures: the marker for no material, the first index past the table
    // of 2, and entry 0, where no block was set. One block can serve all three rounds because none
    // of them takes anything from it.
    for (uint16_t index : {uint16_t(0xFFFF), uint16_t(2), uint16_t(0)}) {
        zbtest::Pic2Fields f;
        f.material = index;
        auto p = read(f);
        EXPECT_EQ(p->getTextureCount(), 0) << index;
        EXPECT_EQ(p->getColorRatio(0), 255.0f) << index;
        // Stays at the default 255; the 99 belongs to material 1, which none of these indices
        // names.
        EXPECT_EQ(p->getAlpha(), 255) << index;
        EXPECT_EQ(block_->owned, 0x23) << "the block keeps its textures";
    }
}

TEST_F(Q2DPic2Test, ShortAndCutRecordsStopAtTheirEnd) {
    zbtest::Pic2Fields f;
    f.corners[3] = {1, 1, 1, 1};
    const std::vector<uint8_t> whole = zbtest::write_pic2(f);
    // Two colours of four bytes each make up the 8 bytes left out, so the last corner keeps its
    // default although the record was given {1, 1, 1, 1}.
    auto p = read(f, int64_t(whole.size()) - 8); // the last two colours left out
    EXPECT_EQ(end_, int32_t(whole.size()) - 8);
    EXPECT_EQ(p->getCornerColors()[3].r, 255);
    for (size_t n = 0; n < whole.size(); n += 3) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));
        QSUMemoryInputStream in(cut.data(), int32_t(cut.size()));
        Q2DPicture c(nullptr, in, materials_, 2u);
        EXPECT_LE(in.getPosition(), int32_t(n));
        EXPECT_EQ(c.getTextureCount(), 0);
    }
}

} // namespace
