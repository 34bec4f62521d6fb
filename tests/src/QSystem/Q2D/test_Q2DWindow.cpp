// Windows: WIN1 and WIN2 records (field counts, short records, material
// indices past the table, images taken over from materials), the minimum
// size, mirrored pieces, the reload mask, the contents, resizing with
// connected text boxes and the material form's refusals.
#include <array>
#include <cstring>
#include <memory>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/Q2D/Q2DWindow.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/support/layout_record_writer.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

// Tests windows in two ways: some parse a record written to bytes through a memory stream, others
// are assembled in code by BuiltWindow. A test then reads the window back through its getters, or
// draws it and checks the GX calls that gxrec recorded. Quads are picked out by draw order: with
// contents, quad 0 is the contents, then come the top-left corner, the top-right corner and the
// top edge. The recording builds up, so a test that draws twice and counts again clears it in
// between. Material arrays are declared before the windows that point into them, so the windows
// are destroyed first.
class Q2DWindowTest : public Q2DTest {};

bool same(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A window built in code over four corner textures (and a contents one).
class BuiltWindow : public Q2DWindow {
public:
    // Corners go in as top-left, top-right, bottom-left, bottom-right, and one texture may fill
    // several places. The window destroys the textures, so a texture given to one BuiltWindow must
    // not be given to another. The contents box lies 4 inside each side: a 100 by 60 window gets
    // (4, 4) to (96, 56). initInfo() comes last, after the fields have been set.
    BuiltWindow(QUTTexture* tl, QUTTexture* tr, QUTTexture* bl, QUTTexture* br, float w, float h,
                QUTTexture* contents = nullptr) {
        mCorners[0] = tl, mCorners[1] = tr, mCorners[2] = bl, mCorners[3] = br;
        mContents = contents;
        mBox = Q2DBox{0, 0, w, h};
        mContentsBox = Q2DBox{4, 4, w - 4, h - 4};
        initInfo();
    }
    void setMirror(uint8_t m) { mMirror = m; }
};

// Two image headers in one buffer that show the same pixels: the second
// differs from the first in `field` only.
struct TwinImages {
    // Layout of the buffer: first header at 0, second at 32, pixels at 64. Image offsets count
    // from their own header, so 0 + 64 and 32 + 32 reach the same pixels. The copy is exactly 32
    // bytes and so ends where the pixels begin.
    explicit TwinImages(size_t fieldOffset, uint8_t value) {
        zbtest::TimgFields f;
        f.width = f.height = 16;
        f.image_offset = 64;
        bytes = zbtest::write_timg(f, std::vector<uint8_t>(16 * 16 * 4, 0x40));
        f.image_offset = 32; // from the second header, 32 bytes on
        const std::vector<uint8_t> second = zbtest::write_timg(f, {});
        std::memcpy(bytes.data() + 32, second.data(), 32);
        // Written after the copy, which would otherwise overwrite it.
        bytes[32 + fieldOffset] = value;
    }
    // Both pointers lead into `bytes`, so they hold only while this object lives and the vector is
    // not resized.
    const QUTImageHeader* first() const { return reinterpret_cast<const QUTImageHeader*>(bytes.data()); }
    const QUTImageHeader* second() const { return reinterpret_cast<const QUTImageHeader*>(bytes.data() + 32); }
    std::vector<uint8_t> bytes;
};

// Counts since the last gxrec::clear(); one GXBegin stands for one quad.
size_t quads() { return gxrec::count(Fn::GXBegin); }

TEST_F(Q2DWindowTest, Win1FieldCountsDecideTheColoursAtTheEnd) {
    struct Case {
        uint8_t count;
        GXColor black, white;
    } cases[] = {
        {14, {0, 0, 0, 0}, {255, 255, 255, 255}},
        {15, {0, 0, 0, 0}, {255, 255, 255, 255}},
        {16, {1, 2, 3, 4}, {255, 255, 255, 255}},
        {17, {1, 2, 3, 4}, {5, 6, 7, 8}},
    };
    // Fields 16 and 17 are the black and the white colour. The record's values are set in every
    // case, so a count of 15 has to give the default black and a count of 16 the default white.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.count));
        zbtest::Win1Fields f;
        f.count = c.count;
        // Position and size, not two corners: the box read back ends at 2 + 10 = 12 and 3 + 20 =
        // 23.
        f.contents[0] = 2, f.contents[1] = 3, f.contents[2] = 10, f.contents[3] = 20;
        f.mirror = 0x81;
        f.colors[2] = {9, 9, 9, 9};
        f.black = {1, 2, 3, 4}, f.white = {5, 6, 7, 8};
        const auto bytes = zbtest::write_win1(f);
        QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
        Q2DWindow w(nullptr, in, nullptr);
        // The stream must end at the end of the record whatever the field count, or a following
        // record would be read from the wrong place.
        EXPECT_EQ(in.getPosition(), int32_t(bytes.size()));
        EXPECT_EQ(w.getKindTag(), Q2DWindow::kKindWIN1);
        EXPECT_TRUE(same(w.getBlack(), c.black));
        EXPECT_TRUE(same(w.getWhite(), c.white));
        EXPECT_EQ(w.getContentsBox().x1, 12.0f);
        EXPECT_EQ(w.getContentsBox().y1, 23.0f);
        EXPECT_EQ(w.getMirror(), 0x81);
        EXPECT_TRUE(same(w.getContentsColors()[2], {9, 9, 9, 9}));
        // Unresolved images: no frame, the smallest minimum.
        EXPECT_EQ(w.getFrameTexture(0, 0), nullptr);
        EXPECT_EQ(w.getMinWidth(), 1);
    }
}

TEST_F(Q2DWindowTest, TruncatedRecordsStayInsideTheirBlock) {
    zbtest::Win1Fields f1;
    f1.corners = {"a.bti", "b.bti", "c.bti", "d.bti"};
    const auto win1 = zbtest::write_win1(f1);
    const auto win2 = zbtest::write_win2(zbtest::Win2Fields{});
    // Tries every length from empty to one byte short. Each prefix is copied into a vector of its
    // own, so a read past the cut leaves the allocation instead of landing in the rest of the
    // record.
    for (size_t cut = 0; cut < win1.size(); ++cut) {
        std::vector<uint8_t> b(win1.begin(), win1.begin() + long(cut));
        QSUMemoryInputStream in(b.data(), int32_t(b.size()));
        Q2DWindow w(nullptr, in, nullptr);
        EXPECT_LE(in.getPosition(), int32_t(cut));
    }
    Q2DMaterial materials[1];
    for (size_t cut = 0; cut < win2.size(); ++cut) {
        std::vector<uint8_t> b(win2.begin(), win2.begin() + long(cut));
        QSUMemoryInputStream in(b.data(), int32_t(b.size()));
        Q2DWindowEx w(nullptr, in, 0, materials, 1);
        EXPECT_LE(in.getPosition(), int32_t(cut));
        // Nothing is asserted here: a window made from a partial record only has to get through
        // drawing.
        w.drawSelf(0, 0);
    }
}

TEST_F(Q2DWindowTest, TheMinimumSizeIsTwoCornersWide) {
    Image img(16, 16);
    auto* t = new QUTTexture(img.header(), uint8_t(0));
    // The corners share one texture: the window destroys it once.
    BuiltWindow narrow(t, t, t, t, 31, 40);
    // 16 + 16 from the two corners on each side. At 31 the width is one short, and although the
    // height of 40 is enough, nothing is drawn, not even the contents.
    EXPECT_EQ(narrow.getMinWidth(), 32);
    EXPECT_EQ(narrow.getMinHeight(), 32);
    EXPECT_EQ(narrow.getReloadMask(), 0);
    narrow.drawSelf(0, 0);
    EXPECT_EQ(quads(), 0u);
    gxrec::clear();

    // A new texture, because `narrow` still owns the first one and both windows are destroyed at
    // the end of the test.
    auto* u = new QUTTexture(img.header(), uint8_t(0));
    BuiltWindow exact(u, u, u, u, 32, 32);
    exact.drawSelf(0, 0);
    ASSERT_EQ(quads(), 9u);                        // contents, then eight pieces
    EXPECT_EQ(gxrec::count(Fn::GXLoadTexObj), 1u); // one texture: loaded once
    // At exactly the minimum size 32 - 16 - 16 = 0 is left for the edge. Its quad is still sent,
    // with no width.
    const std::vector<Vertex> topEdge = vertices(3);
    EXPECT_EQ(topEdge[1].x - topEdge[0].x, 0.0f);
    const std::vector<Vertex> topRight = vertices(2);
    EXPECT_EQ(topRight[0].x, 16.0f);
}

TEST_F(Q2DWindowTest, MirrorBitsFlipTheCornersAndPickTheEdgeColumn) {
    Image img(16, 16);
    auto* t = new QUTTexture(img.header(), uint8_t(0));
    BuiltWindow w(t, t, t, t, 64, 64);
    // Set after initInfo() has run, so drawing has to use the current mirror value.
    w.setMirror(0x30);
    w.drawSelf(0, 0);
    const std::vector<Vertex> tr = vertices(2), top = vertices(3), tl = vertices(1);
    EXPECT_EQ(tr[0].s, 32768.0f);
    EXPECT_EQ(tr[1].s, 0.0f);
    EXPECT_EQ(tr[0].t, 32768.0f);
    EXPECT_EQ(tr[2].t, 0.0f);
    // The edge repeats a single texture column, so both its ends have the same s. That column is
    // 32768, where the top-left corner ends and the mirrored top-right corner begins, so the three
    // pieces join without a seam.
    EXPECT_EQ(top[0].s, 32768.0f);
    EXPECT_EQ(top[1].s, 32768.0f);
    EXPECT_EQ(tl[0].s, 0.0f);
    EXPECT_EQ(tl[1].s, 32768.0f);
}

TEST_F(Q2DWindowTest, TheReloadMaskComparesWhatTheTexturesDraw) {
    // Byte offsets into the image header.
    constexpr size_t kWrapS = 6, kMaxLod = 23;
    struct Case {
        size_t field;
        uint8_t value;
        uint8_t mask;
    } cases[] = {{kWrapS, 1, 0x04}, {kMaxLod, 5, 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TwinImages images(c.field, c.value);
        auto* a = new QUTTexture(images.first(), uint8_t(0));
        auto* b = new QUTTexture(images.second(), uint8_t(0));
        // With the pixel address equal, a mask bit can only come from the changed field.
        ASSERT_EQ(a->getImage(), b->getImage());
        // The odd texture sits at index 2, and 1 << 2 gives the expected 0x04. A different wrap
        // mode counts as a difference, a different maximum LOD does not.
        BuiltWindow w(a, a, b, a, 64, 64);
        EXPECT_EQ(w.getReloadMask(), c.mask);
    }
}

TEST_F(Q2DWindowTest, OpaqueContentsDrawWithoutBlending) {
    BuiltWindow w(nullptr, nullptr, nullptr, nullptr, 40, 40);
    w.drawSelf(0, 0);
    const gxrec::Call* blend = gxrec::find(Fn::GXSetBlendMode);
    EXPECT_EQ(blend->i[0], 0);
    // Without this the search below could find the blend call of the first draw.
    gxrec::clear();
    // One corner at 254 is enough to turn blending on. The third argument is the bottom-left
    // colour, which is vertex 3 of the quad because the vertices run clockwise.
    w.setContentsColor(kWhite, kWhite, GXColor{255, 255, 255, 254}, kWhite);
    w.drawSelf(0, 0);
    EXPECT_EQ(gxrec::find(Fn::GXSetBlendMode)->i[0], 1);
    // The quad goes top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(vertices(0)[3].color.a, 254);
}

TEST_F(Q2DWindowTest, AContentsImageKeepsItsPixelSizeCentred) {
    Image img(8, 8);
    auto* contents = new QUTTexture(img.header(), uint8_t(0));
    BuiltWindow w(nullptr, nullptr, nullptr, nullptr, 24, 16, contents);
    // The box is 16 wide and the image 8, so s covers 16 / 8 = 2 images around the centre 0.5:
    // from -0.5 to 1.5. The heights are equal, so t runs from 0 to 1.
    w.drawContents(Q2DBox{0, 0, 16, 8});
    const std::vector<Vertex> v = vertices(0);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].s, -0.5f);
    EXPECT_FLOAT_EQ(v[1].s, 1.5f);
    EXPECT_FLOAT_EQ(v[0].t, 0.0f);
    EXPECT_FLOAT_EQ(v[2].t, 1.0f);
}

TEST_F(Q2DWindowTest, ResizingMovesTheContentsCornerAndConnectedTextBoxes) {
    Q2DPane root(0, Q2DBox{0, 0, 640, 480});
    auto* w = new BuiltWindow(nullptr, nullptr, nullptr, nullptr, 100, 60);
    root.appendChild(w);
    auto* connected = new Q2DTextBox(0, Q2DBox{0, 0, 50, 20}, nullptr, "a", 0xFFFF, 2, 2);
    auto* loose = new Q2DTextBox(0, Q2DBox{0, 0, 50, 20}, nullptr, "b", 0xFFFF, 2, 2);
    w->appendChild(connected);
    w->appendChild(loose);
    // Asserted, since the sizes below depend on the connection being accepted.
    ASSERT_TRUE(connected->setConnectParent(true));
    // Grows by 10 and 4. The contents corner moves from (96, 56) to (106, 60), and the connected
    // box goes from 50 by 20 to 60 by 24.
    w->resize(110, 64);
    EXPECT_EQ(w->getContentsBox().x1, 106.0f);
    EXPECT_EQ(w->getContentsBox().y1, 60.0f);
    EXPECT_EQ(connected->getWidth(), 60.0f);
    EXPECT_EQ(connected->getHeight(), 24.0f);
    EXPECT_EQ(loose->getWidth(), 50.0f);
    // A connected text box's own resize goes to the window.
    connected->resize(70, 24);
    EXPECT_EQ(w->getWidth(), 120.0f);
    // The window grows by the same 10 and passes it on to the box once: 60 becomes 70, not 80.
    EXPECT_EQ(connected->getWidth(), 70.0f);
}

TEST_F(Q2DWindowTest, FrameTexturesAnswerForTextureZeroOnly) {
    Image img(8, 8);
    auto* tl = new QUTTexture(img.header(), uint8_t(0));
    auto* tr = new QUTTexture(img.header(), uint8_t(0));
    auto* bl = new QUTTexture(img.header(), uint8_t(0));
    auto* br = new QUTTexture(img.header(), uint8_t(0));
    BuiltWindow w(tl, tr, bl, br, 40, 40);
    EXPECT_EQ(w.getFrameTexture(2, 0), bl);
    EXPECT_EQ(w.getFrameTexture(2, 1), nullptr);
    EXPECT_EQ(w.getFrameTexture(4, 0), nullptr);
    EXPECT_TRUE(w.isUsingImage(img.header()));
    Q2DWindowMaterials m;
    // A marker that is never dereferenced here. It makes the field non-null, so the null below
    // proves that getMaterials() wrote it.
    m.contents = reinterpret_cast<Q2DMaterial*>(&w);
    w.getMaterials(m);
    EXPECT_EQ(m.contents, nullptr);
}

TEST_F(Q2DWindowTest, Win2PlainFormTakesTheImagesOverFromTheMaterials) {
    Image img(8, 8);
    Q2DMaterial materials[2];
    materials[0].setTevBlock(new Q2DTevBlock2());
    materials[0].getTevBlock()->insertTexture(0, img.header());
    materials[0].getTevBlock()->setTevStageCount(2);
    materials[0].getTevBlock()->setTevColor(0, Q2DTevColor{1, 2, 3, 4});
    materials[0].setAlpha(90);
    zbtest::Win2Fields f;
    f.frame = {0, 0, 0, 0};
    f.contentsMaterial = 7; // past the table
    const auto bytes = zbtest::write_win2(f);
    QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
    {
        Q2DWindow w(nullptr, in, materials, 2);
        EXPECT_EQ(in.getPosition(), int32_t(bytes.size()));
        // Alpha and black come from the frame's material even though the contents index is past
        // the table. A Q2DWindowEx without contents material keeps its own alpha instead.
        EXPECT_EQ(w.getAlpha(), 90);
        EXPECT_TRUE(same(w.getBlack(), {1, 2, 3, 4}));
        EXPECT_EQ(w.getFrameTexture(3, 0), materials[0].getTevBlock()->getTexture(0));
        EXPECT_EQ(w.getContentsTexture(0), nullptr);
        EXPECT_EQ(w.getMinWidth(), 16);
        // The block gave up ownership but still holds the pointer, which is how the second window
        // finds the same texture.
        EXPECT_FALSE(materials[0].getTevBlock()->isTextureOwned(0));
        // A second window over the same material only borrows the texture:
        // under the address sanitizer a second owner is a double free.
        QSUMemoryInputStream again(bytes.data(), int32_t(bytes.size()));
        // Locals are destroyed in reverse order, so the borrower goes before the owner.
        Q2DWindow second(nullptr, again, materials, 2);
        EXPECT_EQ(second.getFrameTexture(0, 0), w.getFrameTexture(0, 0));
    } // the shared texture dies once, with the window
    // The block still holds the address of the destroyed texture, so it is set to null before the
    // materials are destroyed.
    materials[0].getTevBlock()->setTexture(0, static_cast<QUTTexture*>(nullptr));
}

TEST_F(Q2DWindowTest, MaterialWindowsRefuseWhatTheirBlocksCannotHold) {
    Image img(8, 8);
    Q2DMaterial materials[3];
    for (Q2DMaterial& m : materials) m.setTevBlock(new Q2DTevBlock1());
    materials[2].setTevBlock(new Q2DTevBlock4());
    materials[0].getTevBlock()->insertTexture(0, img.header());
    zbtest::Win2Fields f;
    f.frame = {0, 1, 0, 1};
    f.contentsMaterial = 2;
    f.pane.width = f.pane.height = 40;
    const auto bytes = zbtest::write_win2(f);
    QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
    Q2DWindowEx w(nullptr, in, 0, materials, 3);
    EXPECT_EQ(w.getKindTag(), Q2DWindow::kKindWIN2);
    EXPECT_EQ(materials[1].getPane(), &w);
    EXPECT_EQ(w.getMinWidth(), 1); // frame material 1 has no texture
    // Black differs from the default in its alpha alone, and that is enough for a refusal. The
    // default pair two lines down is accepted by the same blocks.
    EXPECT_FALSE(w.setBlackWhite({0, 0, 0, 255}, kWhite));
    EXPECT_FALSE(w.setBlack({0, 0, 0, 255}));
    EXPECT_TRUE(w.setBlackWhite({0, 0, 0, 0}, kWhite));
    EXPECT_EQ(w.getFrameTexture(0, 0), materials[0].getTevBlock()->getTexture(0));
    EXPECT_EQ(w.getFrameMaterial(3), &materials[1]);
    EXPECT_EQ(w.getFrameMaterial(4), nullptr);
    w.setAlpha(33);
    EXPECT_EQ(materials[2].getAlpha(), 33);
    // Without texture 0 in every frame block no piece draws, but the
    // contents and the closing reset do.
    w.drawSelf(0, 0);
    EXPECT_EQ(quads(), 1u);
    ASSERT_NE(gxrec::last(Fn::GXSetTevOrder), nullptr);
    // Takes the last call, not the first, because the reset comes after whatever the contents set.
    EXPECT_EQ(gxrec::last(Fn::GXSetTevOrder)->i[3], 4);
}

TEST_F(Q2DWindowTest, MaterialIndicesAtOrPastTheCountReadAsNoMaterial) {
    struct Case {
        uint32_t count; // of the table of three the window is given
        std::array<uint16_t, 4> frame;
        uint16_t contents;
        std::array<int, 4> frameMaterial; // -1: none
        int contentsMaterial;
    } cases[] = {
        {3, {0, 3, 2, 0xFFFF}, 3, {0, -1, 2, -1}, -1},
        {2, {2, 1, 0, 7}, 2, {-1, 1, 0, -1}, -1}, // the table holds three, the count says two
        {0, {0, 0, 0, 0}, 0, {-1, -1, -1, -1}, -1},
        {3, {0, 0, 0, 0}, 1, {0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        // New materials for each case, so a pane link made by an earlier case cannot show up in
        // the check on material 2.
        Q2DMaterial materials[3];
        for (Q2DMaterial& m : materials) m.setAlpha(90);
        zbtest::Win2Fields f;
        f.frame = c.frame;
        f.contentsMaterial = c.contents;
        const auto bytes = zbtest::write_win2(f);
        QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
        Q2DWindowEx w(nullptr, in, 0, materials, c.count);
        const auto material = [&materials](int i) { return i < 0 ? nullptr : &materials[i]; };
        for (uint8_t k = 0; k < 4; k++) {
            EXPECT_EQ(w.getFrameMaterial(k), material(c.frameMaterial[k])) << c.count << " frame " << int(k);
            // An index without a material is not kept as it was read: the 7 in the second case
            // comes back as 0xFFFF.
            EXPECT_EQ(w.getFrameMaterialIndex(k), c.frameMaterial[k] < 0 ? 0xFFFF : c.frameMaterial[k]);
        }
        EXPECT_EQ(w.getContentsMaterial(), material(c.contentsMaterial)) << c.count;
        EXPECT_EQ(w.getContentsMaterialIndex(), c.contentsMaterial < 0 ? 0xFFFF : c.contentsMaterial);
        EXPECT_EQ(w.getAlpha(), c.contentsMaterial < 0 ? 255 : 90) << "the pane's own alpha without contents";
        if (c.count == 2) {
            EXPECT_EQ(materials[2].getPane(), nullptr) << "material 2 lies past the count";
        }
        // Without materials nothing draws but the closing reset, and nothing
        // outside the table is touched.
        w.drawSelf(0, 0);
    }
}

TEST_F(Q2DWindowTest, MaterialWindowsLoadAMaterialOnlyWhenItChanges) {
    Image img(8, 8);
    Q2DMaterial materials[2];
    for (Q2DMaterial& m : materials) {
        m.setTevBlock(new Q2DTevBlock2());
        m.getTevBlock()->insertTexture(0, img.header());
    }
    zbtest::Win2Fields f;
    f.frame = {0, 0, 1, 1};
    f.pane.width = 40, f.pane.height = 40;
    const auto bytes = zbtest::write_win2(f);
    QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
    Q2DWindowEx w(nullptr, in, 0, materials, 2);
    EXPECT_EQ(w.getMinWidth(), 16);
    w.drawSelf(0, 0);
    EXPECT_EQ(quads(), 8u);                           // no contents material
    EXPECT_EQ(gxrec::count(Fn::GXSetDither), 2u);     // top-left, then bottom-right
    // Quad 1 here, not 2 as in the windows built in code, because no contents quad comes first.
    const std::vector<Vertex> topRight = vertices(1); // sized (BR width, TL height)
    EXPECT_EQ(topRight[1].x - topRight[0].x, 8.0f);
    materials[1].setEnable(0);
    gxrec::clear();
    w.drawSelf(0, 0);
    // These are the two top corners and the top edge. The other five pieces, the side edges among
    // them, use material 1 and drop out once it is disabled.
    EXPECT_EQ(quads(), 3u); // the pieces of material 0 only
}

} // namespace
