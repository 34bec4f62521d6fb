// The pane-level animations of the material-driven pictures, text boxes and
// windows: visibility by index (0xFFFF none) and vertex colours of the
// corners listed in colour table 0, and a screen handing both kinds down its
// tree.
#include <array>
#include <memory>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/Q2D/Q2DWindow.h"
#include "tests/src/QSystem/Q2D/q2d_anm_test.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/layout_record_writer.h"

using namespace q2dtest;
using namespace zbtest;

namespace {

// Builds small animation blocks in memory, reads panes from written records, and checks what the
// animations do to them. Each test follows the same order: load the animation, read the panes with
// their entry indices, attach the animation, then call animationPane or the screen's animate, and
// compare visibility or corner colours. Attaching already settles which corners are driven, so
// some checks come before any animation step. The loaded animations and the material array are
// locals declared before the panes and screens that refer to them, and so outlive them.
class Q2DPaneAnimationTest : public Q2DTest {};

// Entry 0 is hidden at frame 0 and visible from frame 1; entry 1 always
// hidden.
Loaded<Q2DAnmVisibilityFull> visibility() {
    // Each table pair is a value count and the first value's position. Entry 0 takes two values
    // from position 0, which are 0 then 1; entry 1 takes one value from position 2, which is 0 and
    // hides at both frames.
    VafBlock b;
    b.frames = 2;
    b.table = {{2, 0}, {1, 2}};
    b.values = {0, 1, 0};
    return loadAs<Q2DAnmVisibilityFull>(anmFile("bva1", {b.bytes()}));
}

// Colour table 0: entry 0 lists vertex index 4, entry 1 indices 1 and 4;
// table 1 lists index 7.
Loaded<Q2DAnmVtxColor> vertexColours() {
    VcBlock b;
    b.frames = 1;
    // One count and start pair per channel, four channels to an entry, so eight pairs make two
    // entries. Entry 0 reads position 0 of each channel's values and entry 1 position 1; table 1
    // below uses position 2.
    b.entries[0] = beChannels({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    b.entries[1] = beChannels({{1, 2}, {1, 2}, {1, 2}, {1, 2}});
    // Count and start again, now into the index list {4, 1, 4}: entry 0 owns the first 4, entry 1
    // owns 1 and the second 4. Listing 4 twice makes it visible which entry wins.
    b.vertexLists[0] = {{1, 0}, {2, 1}};
    b.vertexIndices[0] = {4, 1, 4};
    b.vertexLists[1] = {{1, 0}};
    b.vertexIndices[1] = {7};
    // One row per channel, red to alpha. Reading down a column gives the colour: {10, 20, 30, 40}
    // for entry 0, {50, 60, 70, 80} for entry 1 and {90, 91, 92, 93} for table 1.
    b.values = {{{10, 50, 90}, {20, 60, 91}, {30, 70, 92}, {40, 80, 93}}};
    return loadAs<Q2DAnmVtxColor>(anmFile("bxa1", {b.bytes()}));
}

// The stream is gone once this returns, and callers pass the record as a temporary, so the pane
// has to take all it needs from both inside its constructor.
template <typename Pane>
std::unique_ptr<Pane> read(const std::vector<uint8_t>& bytes, Q2DMaterial* materials, uint32_t count) {
    QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
    return std::make_unique<Pane>(nullptr, in, 0x10000u, materials, count);
}

bool same(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether a pane read with `index` is visible after animating at `frame`.
struct VisibilityCase {
    uint16_t index;
    float frame;
    bool visible;
};
// The first and last cases also guard against an index being used without a range check, since
// 0xFFFF and 9 both lie past the two entries.
const VisibilityCase kVisibility[] = {
    {0xFFFF, 0, true},                                            // no entry: the animation is ignored
    {0, 0, false},     {0, 1, true}, {1, 1, false}, {9, 0, true}, // past the entries: left as it was
};

TEST_F(Q2DPaneAnimationTest, PicturesTextBoxesAndWindowsFollowTheirVisibilityEntry) {
    auto v = visibility();
    Q2DMaterial materials[1];
    for (const VisibilityCase& c : kVisibility) {
        Pic2Fields pic;
        pic.material = 0, pic.visibilityAnm = c.index;
        Tbx2Fields tbx;
        tbx.visibilityAnm = c.index;
        Win2Fields win;
        win.visibilityAnm = c.index;
        // Fresh panes are read for every case, so the visibility left by one case cannot decide
        // the next.
        std::unique_ptr<Q2DPane> panes[] = {read<Q2DPictureEx>(write_pic2(pic), materials, 1),
                                            read<Q2DTextBoxEx>(write_tbx2(tbx), materials, 1),
                                            read<Q2DWindowEx>(write_win2(win), materials, 1)};
        v.get()->setFrame(c.frame);
        for (auto& p : panes) {
            p->setVisibilityAnimation(v.get());
            p->animationPane(nullptr);
            EXPECT_EQ(p->isVisible(), c.visible) << p->getKindTag() << " index " << c.index << " frame " << c.frame;
        }
    }
}

TEST_F(Q2DPaneAnimationTest, CornersListedInColourTableZeroTakeTheFirstEntrysColour) {
    auto vc = vertexColours();
    Q2DMaterial materials[1];
    // Corner 0 matches entry 1, corner 1 has no index, corner 2 names an index found in table 1
    // only, and corner 3 names the index that both entries list. The driven corners are therefore
    // bits 0 and 3, which is the mask 0x9 below.
    const std::array<uint16_t, 4> corners = {1, 0xFFFF, 7, 4};
    Pic2Fields pic;
    pic.material = 0, pic.vertexColorAnm = corners;
    auto picture = read<Q2DPictureEx>(write_pic2(pic), materials, 1);
    Win2Fields win;
    win.vertexColorAnm = corners;
    auto window = read<Q2DWindowEx>(write_win2(win), materials, 1);

    picture->setVertexColorAnimation(vc.get());
    window->setVertexColorAnimation(vc.get());
    EXPECT_EQ(picture->getAnimatedCorners(), 0x9) << "index 7 is listed in table 1 only";
    EXPECT_EQ(window->getAnimatedCorners(), 0x9);
    picture->animationPane(nullptr);
    window->animationPane(nullptr);
    const GXColor* got[2] = {picture->getCornerColors(), window->getContentsColors()};
    for (const GXColor* c : got) {
        EXPECT_TRUE(same(c[0], {50, 60, 70, 80})) << "entry 1 lists index 1";
        EXPECT_TRUE(same(c[1], kWhite));
        EXPECT_TRUE(same(c[2], kWhite));
        EXPECT_TRUE(same(c[3], {10, 20, 30, 40})) << "entry 0 lists index 4 first";
    }
}

TEST_F(Q2DPaneAnimationTest, AnAnimationDrivingNoCornerIsDropped) {
    auto vc = vertexColours();
    Q2DMaterial materials[1];
    Pic2Fields pic;
    // Index 7 is only in table 1 and index 3 is in no list, so the picture has indices but none
    // that match. The window keeps its default fields, and both have to end with a null animation.
    pic.material = 0, pic.vertexColorAnm = {7, 0xFFFF, 3, 0xFFFF};
    auto picture = read<Q2DPictureEx>(write_pic2(pic), materials, 1);
    Win2Fields win;
    auto window = read<Q2DWindowEx>(write_win2(win), materials, 1);
    picture->setVertexColorAnimation(vc.get());
    window->setVertexColorAnimation(vc.get());
    EXPECT_EQ(picture->getVertexColorAnimation(), nullptr);
    EXPECT_EQ(window->getVertexColorAnimation(), nullptr);
    picture->animationPane(nullptr);
    EXPECT_TRUE(same(picture->getCornerColors()[0], kWhite));
}

TEST_F(Q2DPaneAnimationTest, AScreenHandsVisibilityAndVertexColoursToEveryPaneOfItsTreeButItself) {
    auto v = visibility();
    auto vc = vertexColours();
    Q2DMaterial materials[1];
    Q2DScreen screen;
    auto* group = new Q2DPane(&screen, true, Q2DTagOf("grp"), Q2DBox{0, 0, 100, 100});
    Pic2Fields pic;
    pic.material = 0, pic.visibilityAnm = 0, pic.vertexColorAnm = {4, 0xFFFF, 0xFFFF, 0xFFFF};
    // release() ends the unique_ptr's ownership before the pictures go into the tree; the test
    // itself never deletes them or the group.
    Q2DPictureEx* top = read<Q2DPictureEx>(write_pic2(pic), materials, 1).release();
    Q2DPictureEx* nested = read<Q2DPictureEx>(write_pic2(pic), materials, 1).release();
    screen.appendChild(top);
    group->appendChild(nested);

    // Both calls come after the tree is complete, and the pointers are checked before animate,
    // which shows that setAnimation itself does the handing down.
    screen.setAnimation(v.get());
    screen.setAnimation(vc.get());
    EXPECT_EQ(top->getVertexColorAnimation(), vc.get());
    EXPECT_EQ(nested->getVertexColorAnimation(), vc.get()) << "a grandchild too";
    v.get()->setFrame(0); // entry 0 hides
    screen.animate();
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(nested->isVisible());
    EXPECT_TRUE(screen.isVisible()) << "the screen takes neither kind itself";
    EXPECT_TRUE(group->isVisible()) << "nor does a plain pane";
    // Corner 0 holds index 4, so the nested picture gets entry 0's colour even though the same
    // animate call has hidden it.
    EXPECT_TRUE(same(nested->getCornerColors()[0], {10, 20, 30, 40}));
}

} // namespace
