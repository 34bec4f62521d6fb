// Panes: the tree and its search, geometry and base positions, alpha
// inheritance, animations, the tree draw through the recording fake, and the
// PAN1 and PAN2 records (well formed, short and cut off).
#include <cmath>
#include <memory>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/support/layout_record_writer.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

// These tests build small pane trees by hand or from record bytes, then check positions, alpha and
// draw counts. Children are made with new and belong to their parent, which deletes them, so roots
// live on the stack or in a unique_ptr. Global matrices, global boxes and drawn alpha are worked
// out during draw, so a test draws from the root before it reads them. CountingPane counts the
// calls to a pane's own drawing, and gxrec records the graphics calls; it has to be cleared before
// the draw under test.
class Q2DPaneTest : public Q2DTest {};

// Takes two corners, not a corner and a size. A width is x1 - x0, so x1 below x0 makes an inverted
// box.
Q2DBox box(float x0, float y0, float x1, float y1) { return Q2DBox{x0, y0, x1, y1}; }

void expect_box(const Q2DBox& b, float x0, float y0, float x1, float y1, const char* what = "") {
    EXPECT_FLOAT_EQ(b.x0, x0) << what;
    EXPECT_FLOAT_EQ(b.y0, y0) << what;
    EXPECT_FLOAT_EQ(b.x1, x1) << what;
    EXPECT_FLOAT_EQ(b.y1, y1) << what;
}

// A pane whose box lies around the base point, as a PAN2 block makes it.
Q2DPane* basedPane(Q2DPane* parent, uint8_t base, float w, float h, float x = 0, float y = 0) {
    // Bases 0 to 8 number a grid of three columns and three rows: the column is base % 3 and the
    // row base / 3. Base 4 is the centre, so 100 x 100 gives a box from -50 to 50; base 8 is the
    // bottom right, so 10 x 10 gives -10 to 0.
    zbtest::Pan2Fields f;
    f.base = base, f.width = w, f.height = h, f.x = x, f.y = y;
    ByteStream in(zbtest::write_pan2(f));
    // The last argument picks the record format, 1 for PAN2 and 0 for PAN1. With a null parent the
    // caller owns the pane; otherwise the parent does.
    return new Q2DPane(parent, in.stream, 1);
}

// A transform animation whose every entry stands at one transform.
class FixedTransform : public Q2DAnmTransform {
public:
    Q2DTransformInfo info;
    mutable int asked = 0;
    void getTransform(uint16_t, Q2DTransformInfo* out) const override {
        ++asked;
        *out = info;
    }
};

TEST_F(Q2DPaneTest, TagsAreBigEndianLettersWithoutTrailingZeros) {
    EXPECT_EQ(Q2DTagOf("N_ab"), 0x4E5F6162u);
    // Eight letters fill the 64 bits, first letter highest, so the last four are the low 32 bits:
    // 0x505F6162, the same value as the tag "P_ab" alone.
    EXPECT_EQ(Q2DTagOf("ZZZZP_ab"), 0x5A5A5A5A505F6162ull);
    EXPECT_EQ(Q2DTagOf(""), 0u);
}

TEST_F(Q2DPaneTest, SearchIsPreOrderAndFourLetterKeysMatchLongTagEnds) {
    Q2DPane root(Q2DTagOf("root"), box(0, 0, 640, 480));
    // The low half of this tag equals "P_ab", so a search for the short key stops here before it
    // reaches b, whose tag matches in full.
    auto* a = new Q2DPane(&root, true, Q2DTagOf("ZZZZP_ab"), box(0, 0, 10, 10));
    auto* b = new Q2DPane(a, true, Q2DTagOf("P_ab"), box(0, 0, 10, 10));
    auto* untagged = new Q2DPane(&root, true, 0, box(0, 0, 1, 1));
    EXPECT_EQ(root.search(Q2DTagOf("P_ab")), a) << "the long tag comes first in pre-order";
    EXPECT_EQ(a->search(Q2DTagOf("P_ab")), a);
    // The search starts with the pane it is called on, so b finds itself although a comes earlier
    // in the tree.
    EXPECT_EQ(b->search(Q2DTagOf("P_ab")), b);
    // Key 0 finds the first pane whose tag is 0. It must not match the low half of the other tags.
    EXPECT_EQ(root.search(0), untagged);
    EXPECT_EQ(untagged->search(0), untagged);
    EXPECT_EQ(root.search(Q2DTagOf("none")), nullptr);
    b->setUserInfo(77);
    EXPECT_EQ(root.searchUserInfo(77), b);
    EXPECT_EQ(root.searchUserInfo(78), nullptr);
}

// The count can exceed the number of pointers written, so a caller must bound its loop by the
// capacity as well. The range includes both ends: tags 100 to 104 give five matches, of which two
// are stored.
TEST_F(Q2DPaneTest, GatherCountsEveryMatchButStoresOnlyTheCapacity) {
    Q2DPane root(0, box(0, 0, 1, 1));
    Q2DPane* made[5];
    for (int i = 0; i < 5; ++i) made[i] = new Q2DPane(&root, true, 100 + i, box(0, 0, 1, 1));
    new Q2DPane(made[0], true, 500, box(0, 0, 1, 1)); // outside the range
    Q2DPane* out[2] = {};
    int32_t count = 0;
    root.gatherPanesByTag(out, 100, 104, 2, &count);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(out[0], made[0]);
    EXPECT_EQ(out[1], made[1]);
}

TEST_F(Q2DPaneTest, TreeOperationsAndTheirTranslations) {
    std::unique_ptr<Q2DPane> owner(basedPane(nullptr, 4, 100, 100));
    Q2DPane& parent = *owner;
    expect_box(parent.getBox(), -50, -50, 50, 50);

    // A root at (10, 10) given to a centred parent is relative to its base
    // point afterwards.
    auto* child = new Q2DPane(0, box(10, 10, 20, 20));
    ASSERT_TRUE(parent.appendChild(child));
    // The child stood at 10 and the parent's top-left corner lies at -50 from its base point, so
    // the translation becomes 10 - 50 = -40.
    EXPECT_FLOAT_EQ(child->getTranslateX(), -40.0f);
    EXPECT_FLOAT_EQ(child->getTranslateY(), -40.0f);
    EXPECT_EQ(child->getParentPane(), &parent);

    // Moved under another parent, the translation stays.
    Q2DPane other(0, box(0, 0, 10, 10));
    ASSERT_TRUE(other.appendChild(child));
    EXPECT_FLOAT_EQ(child->getTranslateX(), -40.0f);
    // appendChild takes the pane out of its former parent's list; left in both, it would be
    // deleted twice.
    EXPECT_EQ(parent.getFirstChild(), nullptr);

    auto* first = new Q2DPane(0, box(0, 0, 1, 1));
    ASSERT_TRUE(other.prependChild(first));
    auto* middle = new Q2DPane(0, box(0, 0, 1, 1));
    // The first argument is the sibling to insert before and the second the new pane, which gives
    // the order first, middle, child.
    ASSERT_TRUE(other.insertChild(child, middle));
    EXPECT_EQ(other.getFirstChild(), first);
    EXPECT_EQ(first->getNextSibling(), middle);
    EXPECT_EQ(middle->getNextSibling(), child);
    // The new pane is made as a child of other, so it has an owner even though the insertion is
    // refused.
    EXPECT_FALSE(other.insertChild(&parent, new Q2DPane(&other, true, 0, box(0, 0, 1, 1))))
        << "the place to insert before is in another list";
    EXPECT_FALSE(other.appendChild(nullptr));
    EXPECT_FALSE(parent.removeChild(child)) << "not its child";
    // Removal detaches without deleting, so the pane belongs to the test again and is deleted
    // below.
    ASSERT_TRUE(other.removeChild(child));
    EXPECT_EQ(child->getParentPane(), nullptr);
    delete child;
}

TEST_F(Q2DPaneTest, DestroyingAPaneDestroysItsSubtreeAndLeavesItsParent) {
    Q2DPane root(0, box(0, 0, 1, 1));
    auto* a = new Q2DPane(&root, true, 1, box(0, 0, 1, 1));
    new Q2DPane(a, true, 2, box(0, 0, 1, 1));
    new Q2DPane(a, true, 3, box(0, 0, 1, 1));
    // Direct children alone are counted; the two panes under a are not.
    EXPECT_EQ(root.getChildCount(), 1u);
    // The destructor also unlinks a from root. Otherwise root would keep a dangling pointer and
    // delete it again at the end of the test.
    delete a; // the sanitizer build reports a child left behind
    EXPECT_EQ(root.getChildCount(), 0u);
}

TEST_F(Q2DPaneTest, PlaceKeepsTheAnchoringOfTheCurrentBox) {
    Q2DPane p(0, box(0, 0, 0, 0));
    // With the corner as anchor, the translation takes the box's top left (5, 6) and the box keeps
    // the size, 20 x 40.
    p.place(box(5, 6, 25, 46));
    expect_box(p.getBox(), 0, 0, 20, 40, "a zero box is left and top anchored");
    EXPECT_FLOAT_EQ(p.getTranslateX(), 5.0f);

    std::unique_ptr<Q2DPane> rightOwner(basedPane(nullptr, 8, 10, 10));
    Q2DPane& right = *rightOwner;
    // The old box runs from -10 to 0, so its right and bottom edges are the anchor. The
    // translation becomes the new bottom-right corner (130, 120), and the size of 30 x 20 extends
    // to the left and up from there.
    right.place(box(100, 100, 130, 120));
    expect_box(right.getBox(), -30, -20, 0, 0, "right and bottom anchored");
    EXPECT_FLOAT_EQ(right.getTranslateX(), 130.0f);
    EXPECT_FLOAT_EQ(right.getTranslateY(), 120.0f);

    // Children keep their place relative to the top-left corner.
    std::unique_ptr<Q2DPane> centredOwner(basedPane(nullptr, 4, 100, 100));
    Q2DPane& parent = *centredOwner;
    auto* c = new Q2DPane(&parent, true, 0, box(10, 10, 20, 20));
    EXPECT_FLOAT_EQ(c->getTranslateX(), -40.0f);
    // The parent's corner goes from -50 to -30, and the child follows by the same 20, from -40 to
    // -20. Its distance to the corner stays -20 + 30 = 10.
    parent.resize(60, 60); // centred: the top-left corner moves by 20
    expect_box(parent.getBox(), -30, -30, 30, 30);
    EXPECT_FLOAT_EQ(c->getTranslateX(), -20.0f);
    const Q2DBox& bounds = c->getBounds();
    EXPECT_FLOAT_EQ(bounds.x0, 10.0f) << "its place relative to the top-left corner";
}

TEST_F(Q2DPaneTest, OwnMatrixRotatesAboutTheCentreAndScales) {
    Q2DPane parent(0, box(0, 0, 640, 480));
    auto* p = new Q2DPane(&parent, true, 0, box(100, 100, 200, 150));
    // The pane covers 100 to 200 by 100 to 150, so its centre lies at (150, 125) on screen.
    p->setBasePosition(4); // centre (50, 25) of the box
    p->setRotation(0, 0, 90);
    pc_vec3 corner;
    // Draw to get the global matrix, then ask for the top-left corner: a
    // positive z angle turns counter-clockwise on screen (y down).
    Q2DGrafContext base(0, 0, 640, 480);
    parent.draw(0, 0, &base, false, true);
    p->getGlobalCorner(&corner, 0);
    // From the centre the top-left corner is (-50, -25). A quarter turn maps (x, y) to (y, -x),
    // giving (-25, 50), so the corner lands at (150 - 25, 125 + 50).
    EXPECT_NEAR(corner.x, 125.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 175.0f, 1e-3f);
    // Corners are numbered 0 to 3; a number past them gives a zero vector.
    p->getGlobalCorner(&corner, 4);
    EXPECT_EQ(corner.x, 0.0f);
    EXPECT_EQ(corner.y, 0.0f);

    p->setRotation(0, 0, 0);
    p->setScale(2, 3);
    // The global matrix is from the last draw, so a new rotation or scale needs another one before
    // the corner is read.
    parent.draw(0, 0, &base, false, true);
    p->getGlobalCorner(&corner, 3); // bottom-right, scaled about the centre
    EXPECT_NEAR(corner.x, 150.0f + 2 * 50.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 125.0f + 3 * 25.0f, 1e-3f);
}

TEST_F(Q2DPaneTest, AlphaInheritanceArithmetic) {
    Q2DPane root(0, box(0, 0, 10, 10));
    root.setAlpha(128);
    auto* child = new Q2DPane(&root, true, 0, box(0, 0, 10, 10));
    child->setAlpha(128);
    Q2DGrafContext base(0, 0, 640, 480);
    root.draw(0, 0, &base, false, true);
    // 128 * 128 / 255 is 64.25. Inheritance is on by default, since the test has not set it yet.
    EXPECT_EQ(child->getDrawAlpha(), 64) << "floor(128 x 128 / 255)";

    // With the second argument false the stored alpha is left alone; with true it is converted so
    // that the pane looks the same after the switch.
    child->setAlphaInherited(false, false);
    child->setAlpha(64);
    child->setAlphaInherited(true, true);
    // 64 / 128 * 255 is 127.5, cut to 127. Multiplied by the parent's 128, that comes back close
    // to the old look.
    EXPECT_EQ(child->getAlpha(), 127) << "trunc(64 / 128 x 255)";
    child->setAlphaInherited(false, true);
    // 127 * 128 / 255 is 63.7, cut to 63, so switching inheritance on and off again can lose a
    // step.
    EXPECT_EQ(child->getAlpha(), 63) << "trunc(127 x 128 / 255)";
    root.setAlpha(0);
    child->setAlphaInherited(true, true);
    // A parent alpha of 0 would be a division by zero, and the answer is 0. The parent's alpha is
    // the one just set, not that of the last draw: with 128 the result would be 125.
    EXPECT_EQ(child->getAlpha(), 0);
    EXPECT_TRUE(child->isAlphaInherited());
}

TEST_F(Q2DPaneTest, InvertedAndHiddenPanesAndTheirChildren) {
    Q2DGrafContext base(0, 0, 640, 480);
    Q2DPane root(0, box(0, 0, 640, 480));
    auto* inverted = new CountingPane(&root, true, 0, box(0, 0, 10, 10));
    auto* under = new CountingPane(inverted, true, 0, box(5, 5, 6, 6));
    inverted->place(box(0, 0, 10, 10));
    root.draw(0, 0, &base, false, true);
    EXPECT_EQ(inverted->draws, 1);
    EXPECT_EQ(under->draws, 1);

    // An inverted box: neither the pane nor its subtree is drawn or updated.
    const Q2DBox before = under->getGlobalBox();
    // Placing with x1 below x0 is how a box becomes inverted; place keeps the order of the corners
    // instead of swapping them.
    inverted->place(box(0, 0, -5, 10));
    ASSERT_LT(inverted->getBox().x1, inverted->getBox().x0);
    // If the subtree were still updated, this move would show in the global box of the child under
    // it.
    inverted->setTranslation(300, 300);
    root.draw(0, 0, &base, false, true);
    EXPECT_EQ(inverted->draws, 1);
    EXPECT_EQ(under->draws, 1);
    expect_box(under->getGlobalBox(), before.x0, before.y0, before.x1, before.y1, "not updated");

    // A hidden pane's visible child is updated but not drawn.
    auto* hidden = new CountingPane(&root, false, 0, box(0, 0, 10, 10));
    auto* visibleKid = new CountingPane(hidden, true, 0, box(1, 2, 3, 4));
    root.draw(7, 0, &base, false, true);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(visibleKid->draws, 0);
    // 7 from the draw call, 0 from the hidden pane and 1 from its own box make 8, so the update
    // passes through hidden panes.
    EXPECT_FLOAT_EQ(visibleKid->getGlobalBox().x0, 8.0f) << "moved with the draw position";
}

TEST_F(Q2DPaneTest, ClippingUnderOrthoNarrowsAndSkipsButNeverUnderPerspective) {
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    Q2DPane root(0, box(0, 0, 640, 480));
    auto* window = new CountingPane(&root, true, 0, box(100, 100, 200, 200));
    // Its left edge is 100 + 150 = 250, past the window's right edge at 200, so the intersection
    // of the two is empty.
    auto* outside = new CountingPane(window, true, 0, box(150, 0, 200, 50)); // global 250.. : outside the window
    auto* inside =
        new CountingPane(outside, true, 0, box(-200, 20, -190, 30)); // global 50..60: outside's clip is empty
    // Forget the calls made so far, so that the scissor found below comes from this draw.
    gxrec::clear();
    root.draw(0, 0, &ortho, true, true);
    EXPECT_EQ(window->draws, 1);
    expect_box(window->getClipBox(), 100, 100, 200, 200);
    EXPECT_EQ(outside->draws, 0) << "its clip box does not overlap";
    EXPECT_EQ(inside->draws, 0) << "runs its own test, inside an empty clip";
    // The last scissor is the window's, since the panes skipped after it set none. Argument 0 is
    // the left edge and argument 2 the width, 200 - 100.
    const gxrec::Call* s = gxrec::last(Fn::GXSetScissor);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->i[0], 100);
    EXPECT_EQ(s->i[2], 100);

    // The same tree under perspective: no scissor, no narrowing.
    Q2DPerspGraph persp;
    persp.setBounds(0, 0, 640, 480);
    persp.setPerspective(60, 1, 1000);
    gxrec::clear();
    root.draw(0, 0, &persp, true, true);
    EXPECT_EQ(gxrec::count(Fn::GXSetScissor), 0u);
    // The counters are not reset between the two draws; 1 here means that the draw under
    // perspective reached the pane and the one before did not.
    EXPECT_EQ(outside->draws, 1);
    EXPECT_EQ(inside->draws, 1);
    expect_box(outside->getClipBox(), outside->getBox().x0, outside->getBox().y0, outside->getBox().x1,
               outside->getBox().y1, "left as its own box");
}

TEST_F(Q2DPaneTest, TreeDrawComposesMatricesAndSetsCullMode) {
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    Q2DPane root(0, box(0, 0, 640, 480));
    auto* a = new CountingPane(&root, true, 0, box(10, 20, 30, 40));
    auto* b = new CountingPane(a, true, 0, box(1, 2, 3, 4));
    // Called on the root after both children are attached, it also reaches b two levels down,
    // which never sets a cull mode itself.
    root.setCullBack(true);
    gxrec::clear();
    root.draw(5, 6, &ortho, false, true);
    EXPECT_EQ(b->getCullMode(), 2);
    // Translations add up along the chain: the draw position 5, then 10 from a and 1 from b, make
    // 16. The y side is 6 + 20 + 2 = 28.
    EXPECT_FLOAT_EQ(b->getGlobalMtx()[0][3], 5 + 10 + 1);
    EXPECT_FLOAT_EQ(b->getGlobalMtx()[1][3], 6 + 20 + 2);
    expect_box(b->getGlobalBox(), 16, 28, 18, 30);
    const gxrec::Call* cull = gxrec::last(Fn::GXSetCullMode);
    ASSERT_NE(cull, nullptr);
    EXPECT_EQ(cull->i[0], 2);
    // The context is handed to the pane with an identity matrix; the pane's own placement is in
    // its global matrix.
    EXPECT_EQ(b->contextMtx[0][0], 1.0f) << "the context's identity position matrix";
}

TEST_F(Q2DPaneTest, TransformAnimationDrivesTheSubtreeUntilAPaneBringsItsOwn) {
    FixedTransform anm;
    // The animation's z axis drives the pane's y: scaleZ 3 comes out as scale y 3 and translationZ
    // 12 as translation y 12.
    anm.info.scaleX = 2, anm.info.scaleZ = 3;
    anm.info.translationX = 11, anm.info.translationZ = 12;
    // Angles are 16-bit and read as unsigned. 0x8000 is -32768 as int16_t but counts as 32768, so
    // the pane turns by about +180 degrees and not -180.
    anm.info.rotationX = int16_t(0x4000), anm.info.rotationY = int16_t(0x8000), anm.info.rotationZ = 0;
    FixedTransform own;
    own.info.translationX = 99;

    Q2DPane root(0, box(0, 0, 1, 1));
    auto* driven = new Q2DPane(&root, true, 0, box(0, 0, 1, 1));
    driven->setTransformAnmIndex(0);
    auto* fixed = new Q2DPane(&root, true, 0, box(5, 5, 6, 6));
    auto* ownPane = new Q2DPane(&root, true, 0, box(0, 0, 1, 1));
    ownPane->setTransformAnmIndex(1);
    // Set before the root's animation is. The pane's own must win when the tree is animated,
    // giving 99 and not the root's 11.
    ownPane->setAnimation(&own);
    root.setAnimation(&anm);
    EXPECT_EQ(root.getTransformAnimation(), &anm);
    root.animationTransform();

    EXPECT_FLOAT_EQ(driven->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(driven->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(driven->getTranslateY(), 12.0f);
    // The divisor is 65535, not 65536, so half a turn comes out slightly above 180. The comparison
    // is exact, so a change of divisor or a different order of rounding would fail it.
    EXPECT_EQ(driven->getRotateZ(), 32768.0f * 360.0f / 65535.0f) << "the record's y angle, in single precision";
    EXPECT_NEAR(driven->getRotateZ(), 180.00275f, 1e-4f);
    EXPECT_NEAR(driven->getRotateX(), 90.0f, 0.01f);
    EXPECT_FLOAT_EQ(fixed->getTranslateX(), 5.0f) << "index 0xFFFF keeps its transform";
    EXPECT_FLOAT_EQ(ownPane->getTranslateX(), 99.0f);

    // Clearing at the root also drops the animation that ownPane was given directly.
    root.clearTransformAnimation();
    EXPECT_EQ(ownPane->getTransformAnimation(), nullptr);

    // Kind 3 and unknown kinds drive nothing; a base animation answers the
    // identity.
    struct Odd : Q2DAnmBase {
        explicit Odd(int32_t k) : Q2DAnmBase(k) {}
    } three(3), eight(8);
    root.setAnimation(&three);
    root.setAnimation(&eight);
    root.setAnimation(nullptr);
    EXPECT_EQ(root.getTransformAnimation(), nullptr);
    Q2DAnmTransform plain;
    // The pane still has scale 2 from the animation above, so a scale of 1 shows that the identity
    // was really applied.
    driven->updateTransform(&plain);
    EXPECT_FLOAT_EQ(driven->getScaleX(), 1.0f);
}

// The value is multiplied by 2 to the power of bits, cut towards zero and held to the int16_t
// range. 0.999 * 256 = 255.7 gives 255 and 200 * 256 = 51200 gives 32767. A count of 15 or 20 bits
// gives 0 instead of saturating, and so does NaN, whose conversion to an integer would be
// undefined.
TEST_F(Q2DPaneTest, ToFixedTruncatesAndSaturates) {
    const struct {
        float v;
        uint8_t bits;
        int16_t want;
    } cases[] = {{1.0f, 8, 256}, {200.0f, 8, 32767}, {-200.0f, 8, -32768},  {-0.5f, 8, -128}, {0.999f, 8, 255},
                 {1.0f, 15, 0},  {-3.0f, 20, 0},     {-127.99f, 8, -32765}, {NAN, 8, 0},      {INFINITY, 8, 32767}};
    for (const auto& c : cases) EXPECT_EQ(Q2DPane::toFixed(c.v, c.bits), c.want) << c.v << " with " << int(c.bits);
}

// ---- records ----

TEST_F(Q2DPaneTest, Pan1PinnedBytesAndBasePositions) {
    // PAN1, size 32, count 10, visible, tag "N_ab", (10, 20) 100 x 40,
    // angle 0, base 4, alpha 200, inheritance off.
    const std::vector<uint8_t> bytes = {'P', 'A', 'N', '1', 0, 0,   0, 32, 10, 1, 0, 0,   'N', '_', 'a', 'b',
                                        0,   10,  0,   20,  0, 100, 0, 40, 0,  0, 4, 200, 0,   0,   0,   0};
    Q2DPane parent(0, box(0, 0, 640, 480));
    ByteStream in(bytes);
    auto* p = new Q2DPane(&parent, in.stream, 0);
    // The stream must stop at the end of the block, or the next block would be read from the wrong
    // place.
    EXPECT_EQ(in.stream.getPosition(), 32);
    EXPECT_EQ(p->getKindTag(), Q2DPane::kKindPAN1);
    EXPECT_EQ(p->getTag(), Q2DTagOf("N_ab"));
    // PAN1 stores the top-left corner, and the base point is added: 10 + 100 / 2 = 60 and 20 + 40
    // / 2 = 40. The box is then laid around that point.
    EXPECT_FLOAT_EQ(p->getTranslateX(), 60.0f);
    EXPECT_FLOAT_EQ(p->getTranslateY(), 40.0f);
    expect_box(p->getBox(), -50, -20, 50, 20);
    EXPECT_FLOAT_EQ(p->getCentreX(), 50.0f);
    EXPECT_FLOAT_EQ(p->getCentreY(), 20.0f);
    EXPECT_EQ(p->getAlpha(), 200);
    EXPECT_FALSE(p->isAlphaInherited());

    // Under a centred 640 x 480 parent the translation is relative to its centre.
    Q2DPane centred(0, box(0, 0, 640, 480));
    centred.setBasePosition(4);
    ByteStream again(bytes);
    auto* q = new Q2DPane(&centred, again.stream, 0);
    // The parent's centre is at (320, 240), so 60 - 320 = -260 and 40 - 240 = -200.
    EXPECT_FLOAT_EQ(q->getTranslateX(), -260.0f);
    EXPECT_FLOAT_EQ(q->getTranslateY(), -200.0f);
}

TEST_F(Q2DPaneTest, Pan1FieldCounts) {
    const struct {
        uint8_t count;
        float angle;
        uint8_t base, alpha;
        bool inherit;
    } cases[] = {
        {6, 0, 0, 255, true},                          // only the fixed fields
        {7, 30, 0, 255, true},                         // the angle
        {9, 30, 2, 77, true},                          // alpha without the inheritance field leaves it on
        {10, 30, 2, 77, false}, {3, 30, 2, 77, false}, // below six the count wraps: all four are read
    };
    for (const auto& c : cases) {
        // The block carries values for all the optional fields whatever the count says, so a field
        // read against the count shows up as 30, 2 or 77 in place of its default.
        zbtest::Pan1Fields f;
        f.count = c.count;
        f.angle = 30, f.base = 2, f.alpha = 77, f.inherit = 0;
        f.width = 10, f.height = 10;
        ByteStream in(zbtest::write_pan1(f));
        Q2DPane p(nullptr, in.stream, 0);
        EXPECT_EQ(p.getRotateZ(), c.angle) << int(c.count);
        EXPECT_EQ(p.getBasePosition(), c.base) << int(c.count);
        EXPECT_EQ(p.getAlpha(), c.alpha) << int(c.count);
        EXPECT_EQ(p.isAlphaInherited(), c.inherit) << int(c.count);
        // Fields left out by the count are still skipped: the position moves by the block's size,
        // not by what was read.
        EXPECT_EQ(in.stream.getPosition(), int32_t(in.bytes.size()));
    }
}

TEST_F(Q2DPaneTest, ShortOrCutPan1BlocksKeepDefaultsAndNeverReadTheNextBlock) {
    zbtest::Pan1Fields f;
    f.tag = "abcd", f.x = 3, f.y = 4, f.width = 50, f.height = 60, f.alpha = 9, f.base = 4;
    const std::vector<uint8_t> whole = zbtest::write_pan1(f);
    // A block whose size ends after the tag, followed by a block of 0x11s:
    // the position and size fields stay 0, nothing of the next block is read.
    std::vector<uint8_t> shortBlock = zbtest::write_pan1(f, 16);
    shortBlock.resize(16);
    // Position or size values read from here would be 0x1111, or 4369, and the box would no longer
    // be empty.
    shortBlock.insert(shortBlock.end(), 32, 0x11);
    ByteStream in(shortBlock);
    Q2DPane p(nullptr, in.stream, 0);
    EXPECT_EQ(p.getTag(), Q2DTagOf("abcd"));
    expect_box(p.getBox(), 0, 0, 0, 0);
    EXPECT_EQ(p.getAlpha(), 255);
    EXPECT_TRUE(p.isAlphaInherited());
    EXPECT_EQ(p.getBasePosition(), 0);
    EXPECT_EQ(in.stream.getPosition(), 16);

    // The file ends inside the record: every cut length gives a pane.
    for (size_t n = 0; n < whole.size(); ++n) {
        ByteStream cut(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
        Q2DPane c(nullptr, cut.stream, 0);
        EXPECT_LE(cut.stream.getPosition(), int32_t(n));
        // The width fills bytes 20 and 21, so with fewer than 22 bytes it cannot be complete and
        // has to stay 0, not half a value.
        if (n < 22) {
            EXPECT_EQ(c.getBox().width(), 0.0f) << n;
        }
    }
}

TEST_F(Q2DPaneTest, Pan2BlocksAndTheirShortForms) {
    zbtest::Pan2Fields f;
    f.tag = "pane_two", f.userInfo = 0x1122334455667788ull;
    f.anmIndex = 3, f.base = 5, f.width = 100, f.height = 40;
    f.scaleX = 2, f.rotZ = 10, f.x = 7, f.y = 8;
    Q2DPane parent(0, box(0, 0, 640, 480));
    // A low parent alpha would show in the pane if PAN2 inherited it; the pane keeps 255 with
    // inheritance off.
    parent.setAlpha(10);
    ByteStream in(zbtest::write_pan2(f));
    auto* p = new Q2DPane(&parent, in.stream, 1);
    EXPECT_EQ(p->getKindTag(), Q2DPane::kKindPAN2);
    EXPECT_EQ(p->getTag(), Q2DTagOf("pane_two"));
    EXPECT_EQ(p->getUserInfo(), f.userInfo);
    EXPECT_EQ(p->getTransformAnmIndex(), 3);
    // Base 5 is 5 % 3 = column 2 and 5 / 3 = row 1, so the base point is the middle of the right
    // edge: x from -100 to 0 and y from -20 to 20.
    expect_box(p->getBox(), -100, -20, 0, 20); // column 2, row 1
    EXPECT_FLOAT_EQ(p->getCentreX(), 100.0f);
    EXPECT_FLOAT_EQ(p->getCentreY(), 20.0f);
    // Unlike PAN1, the position already refers to the base points, so neither the pane's own nor
    // the parent's offset is applied.
    EXPECT_FLOAT_EQ(p->getTranslateX(), 7.0f) << "stored as read";
    EXPECT_EQ(p->getAlpha(), 255);
    EXPECT_FALSE(p->isAlphaInherited());
    EXPECT_EQ(in.stream.getPosition(), 72);

    // A PAN2 block that says 32 bytes: the floats past it keep defaults.
    std::vector<uint8_t> shortened = zbtest::write_pan2(f, 32);
    ByteStream cut(shortened);
    Q2DPane q(nullptr, cut.stream, 1);
    EXPECT_EQ(q.getUserInfo(), f.userInfo);
    EXPECT_EQ(q.getBox().width(), 0.0f);
    EXPECT_FLOAT_EQ(q.getScaleX(), 1.0f);
    EXPECT_EQ(cut.stream.getPosition(), 32);
    // Cuts from 0 to 70 bytes in steps of 5 also end in the middle of fields, and the stream must
    // not move past what is there.
    for (size_t n = 0; n < 72; n += 5) {
        ByteStream c(std::vector<uint8_t>(in.bytes.begin(), in.bytes.begin() + long(n)));
        Q2DPane r(nullptr, c.stream, 1);
        EXPECT_LE(c.stream.getPosition(), int32_t(n));
    }
}

} // namespace
