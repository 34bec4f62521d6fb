// The message pane callback over the real renderer with a font that records
// its glyphs: visibility of the pane's parents, the tag split, the alignment
// by base position, the binding of a screen's text boxes, and the 2D library
// that hands out the renderer.
#include <string>

#include <gtest/gtest.h>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/TRenderingProcessor.h"
#include "dr/Lib2D.h"
#include "dr/ScreenCallBack.h"
#include "tests/src/sysVTU/graphics/graphics_test.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/fakes/fakes.h"

using zbtest::BmgWriter;

namespace {

// "0001_002": message group 1, index 2 (characters 1-4 and 6-7).
constexpr std::uint64_t kTagOf1_2 = 0x303030315F303032ull;
// Same layout as the tag above with "000" as its last characters, so it names group 1, index 0.
constexpr std::uint64_t kTagOf1_0 = 0x303030315F303030ull;

// Every test gets a fresh callback, renderer and font, so the tag the callback remembers starts
// anew in each test but carries over between draws within one.
class MessageCallBack : public gfxtest::Fixture {
protected:
    void SetUp() override {
        gfxtest::Fixture::SetUp();
        zbtest::fake::reset_all();
        Z2QME::TRenderingProcessor::resetRubyBufferForTest();
        renderer.setFont(&font);
    }
    void TearDown() override {
        zbtest::fake::reset_all();
        gfxtest::Fixture::TearDown();
    }

    // The callback bound to `pane`, drawing through the test's renderer.
    dr::Screen::CallBack_Message& bind(Q2DPane& pane) {
        // The remembered tag and codes are left alone here, so a test that binds a second pane has
        // to clear messageTag itself if it wants a fresh split.
        callback.pane = &pane;
        callback.renderer = &renderer;
        return callback;
    }
    std::vector<zbtest::FakeFont::Glyph> draw() {
        // Clearing first means the result holds this draw's glyphs alone; it is returned as a
        // copy, so a later draw leaves earlier results intact.
        font.glyphs.clear();
        Graphics g;
        Z2DScreen::Node& node = callback;
        node.draw(g, g.orthoGraph);
        return font.glyphs;
    }

    // The three messages differ in letter and length, so the glyphs tell which index was drawn: 0
    // gives 'a', 1 gives 'b', 2 gives 'c' and 'd'. Must stay declared before the renderer, which
    // is built from the address of its reference.
    msgtest::Tables tables{{BmgWriter().group(1).message("a").message("b").message("cd").build()}};
    Z2QME::TRenderingProcessor renderer{&tables.reference};
    zbtest::FakeFont font;
    dr::Screen::CallBack_Message callback;
    Q2DPane root{0x726F6F74ull, Q2DBox{0.0f, 0.0f, 640.0f, 480.0f}};
};

TEST_F(MessageCallBack, AnInvisibleParentHidesAVisiblePanesMessage) {
    Q2DPane* parent = new Q2DPane(&root, true, 0x706172656E74ull, Q2DBox{0.0f, 0.0f, 300.0f, 200.0f});
    auto* box = new Q2DTextBox(0x6D736700ull, Q2DBox{0.0f, 0.0f, 200.0f, 100.0f}, nullptr, "", 0xFFFF, 0, 0);
    parent->appendChild(box);
    box->setUserInfo(kTagOf1_2);
    bind(*box);
    EXPECT_EQ(draw().size(), 2u);
    parent->setVisible(false);
    EXPECT_TRUE(draw().empty());
    // Now the direct parent is visible and the grandparent is not, so looking one level up would
    // not be enough to hide the text.
    root.setVisible(false);
    parent->setVisible(true);
    EXPECT_TRUE(draw().empty());
}

TEST_F(MessageCallBack, TheTagIsSplitOnlyWhenItChanges) {
    Q2DTextBox box(0x6D736700ull, Q2DBox{0.0f, 0.0f, 200.0f, 100.0f}, nullptr, "", 0xFFFF, 0, 0);
    box.setUserInfo(kTagOf1_2);
    bind(box);
    const auto first = draw();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].code, 'c');
    EXPECT_EQ(callback.messageTag, kTagOf1_2);
    EXPECT_EQ(callback.messageGroup, 1u);
    EXPECT_EQ(callback.messageIndex, 2u);
    // An unchanged tag is not read again: the remembered code stands.
    callback.messageIndex = 1;
    const auto kept = draw();
    // One glyph instead of two: index 1 was used although the pane's tag still says 2.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].code, 'b');
    // The new tag differs from the remembered one, so the split runs again and overwrites the
    // index set by hand.
    box.setUserInfo(kTagOf1_0);
    const auto changed = draw();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].code, 'a');
    EXPECT_EQ(callback.messageIndex, 0u);
}

TEST_F(MessageCallBack, TheBasePositionPlacesTheTextOrigin) {
    struct Case {
        int base;
        float offsetX, offsetY;
    };
    // The base counts columns first, then rows, in a 3 by 3 grid over the 200 by 100 box. Base 4
    // is column 1, row 1: half the width and half the height, 100 and 50.
    const Case cases[] = {{0, 0.0f, 0.0f},    {1, 100.0f, 0.0f}, {2, 200.0f, 0.0f},
                          {4, 100.0f, 50.0f}, {6, 0.0f, 100.0f}, {8, 200.0f, 100.0f}};
    float atZeroX = 0.0f, atZeroY = 0.0f;
    // Base 0 has to stay the first case, since the later ones are measured against the glyph
    // position it stores.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        Q2DTextBox box(0x6D736700ull, Q2DBox{0.0f, 0.0f, 200.0f, 100.0f}, nullptr, "", 0xFFFF, 0, 0);
        box.setBasePosition(c.base);
        box.setUserInfo(kTagOf1_0);
        bind(box);
        // The callback outlives each pass's box and the tag is the same every time; zero makes it
        // count as changed again.
        callback.messageTag = 0;
        const auto glyphs = draw();
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_FLOAT_EQ(callback.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(callback.offsetY, c.offsetY);
        if (c.base == 0) {
            atZeroX = glyphs[0].x;
            atZeroY = glyphs[0].y;
        }
        // The text moves against the offset: at base 8 the glyph lies 200 further left and 100
        // higher than at base 0.
        EXPECT_FLOAT_EQ(glyphs[0].x - atZeroX, -c.offsetX);
        EXPECT_FLOAT_EQ(glyphs[0].y - atZeroY, -c.offsetY);
    }
}

TEST_F(MessageCallBack, TheFourFactorsScaleTheTextColour) {
    Q2DTextBox box(0x6D736700ull, Q2DBox{0.0f, 0.0f, 200.0f, 100.0f}, nullptr, "", 0xFFFF, 0, 0);
    box.setCharColor({200, 200, 200, 255});
    box.setUserInfo(kTagOf1_0);
    bind(box);
    callback.factors[0] = 0.5f;
    const auto glyphs = draw();
    ASSERT_EQ(glyphs.size(), 1u);
    // Factor 0 acts on red alone: 200 * 0.5 = 100, while green keeps its 200.
    EXPECT_EQ(glyphs[0].top.r, 100);
    EXPECT_EQ(glyphs[0].top.g, 200);
}

TEST_F(MessageCallBack, WithoutARendererNothingIsDrawn) {
    Q2DTextBox box(0x6D736700ull, Q2DBox{0.0f, 0.0f, 200.0f, 100.0f}, nullptr, "", 0xFFFF, 0, 0);
    box.setUserInfo(kTagOf1_0);
    bind(box);
    // Has to follow bind, which sets the renderer.
    callback.renderer = nullptr;
    EXPECT_TRUE(draw().empty());
    // The tag is still unread, so the draw gave up before splitting it.
    EXPECT_EQ(callback.messageTag, 0u);
}

TEST_F(MessageCallBack, TextBoxesWithAMessageTagAreBoundAndEmptied) {
    Z2DScreen::Mgr screen;
    auto* named = new Q2DTextBox(0x6E616D6564ull, Q2DBox{0.0f, 0.0f, 100.0f, 40.0f}, nullptr, "old", 0xFFFF, 0, 0);
    auto* own = new Q2DTextBox(0x6F776Eull, Q2DBox{0.0f, 0.0f, 100.0f, 40.0f}, nullptr, "own", 0xFFFF, 0, 0);
    auto* deep = new Q2DTextBox(0x64656570ull, Q2DBox{0.0f, 0.0f, 100.0f, 40.0f}, nullptr, "deep", 0xFFFF, 0, 0);
    screen.appendChild(named);
    screen.appendChild(own);
    // Attached to the screen by its constructor, this pane puts "deep" one level down, so the
    // search must descend through a pane that gets no callback itself.
    Q2DPane* plain = new Q2DPane(&screen, true, 0x706C61696Eull, Q2DBox{0.0f, 0.0f, 100.0f, 40.0f});
    plain->appendChild(deep);
    named->setUserInfo(kTagOf1_0);
    deep->setUserInfo(kTagOf1_2);
    plain->setUserInfo(kTagOf1_2); // not a text box: no callback
    dr::Screen::setCallBack_Message(&screen);
    std::vector<Q2DPane*> bound;
    // The cast holds because setCallBack_Message is the only one to have added nodes to this
    // screen.
    for (CNode* n = screen.callbacks.child; n; n = n->next)
        bound.push_back(static_cast<dr::Screen::CallBack_Message*>(n)->pane);
    EXPECT_EQ(bound, (std::vector<Q2DPane*>{named, deep}));
    EXPECT_STREQ(named->getString(), "");
    EXPECT_STREQ(deep->getString(), "");
    EXPECT_STREQ(own->getString(), "own");
    for (CNode* n = screen.callbacks.child; n;) {
        // Read before the delete, as the link lives inside the node being freed.
        CNode* next = n->next;
        delete static_cast<Z2DScreen::Node*>(n);
        n = next;
    }
    // Leaves the list empty, so nothing that walks it afterwards meets the freed nodes.
    screen.callbacks.child = nullptr;
}

TEST(Lib2DInstance, WithoutTheMessageManagerTheRendererStaysNullAndOneInstanceIsKept) {
    // The manager is a global, so it is put back at the end for the tests that follow.
    Z2QME::Mgr* saved = Z2QME::mgr;
    Z2QME::mgr = nullptr;
    // The capture spans both createInstance calls; the exact match below therefore also shows that
    // the second call prints nothing.
    testing::internal::CaptureStdout();
    dr::Lib2D::createInstance();
    dr::Lib2D* first = dr::lib2D;
    dr::Lib2D::createInstance();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dr::lib2D, first);
    EXPECT_EQ(first->renderer(), nullptr);
    EXPECT_EQ(out, "[PC Port] Boot: SimpleMessage skipped (Z2QME not ready)\n");
    // Checked while the instance still exists: a callback made now starts without a renderer, the
    // state in which draw does nothing.
    EXPECT_EQ(dr::Screen::CallBack_Message().renderer, nullptr);
    // Deleting the instance also clears the global pointer, so no dangling one is left behind.
    delete first;
    EXPECT_EQ(dr::lib2D, nullptr);
    Z2QME::mgr = saved;
}

} // namespace
