// The message-and-shadow pane callback draws nothing at all, and deleting one
// gives its memory back to the heap it came from.
#include <gtest/gtest.h>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "dr/ScreenCallBack.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysVTU/graphics/graphics_test.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

class MessageAndShadow : public gfxtest::Fixture {};

TEST_F(MessageAndShadow, DrawsNeitherMessageNorShadow) {
    Graphics g;
    Q2DPane pane(0x5465787431ull, Q2DBox{0.0f, 0.0f, 120.0f, 40.0f});
    pane.setUserInfo(0x0012003400560078ull); // a message id the base would take up
    dr::Screen::CallBack_MessageAndShadow callback;
    callback.pane = &pane;
    Z2DScreen::Node& node = callback;
    gxrec::clear();
    node.draw(g, g.orthoGraph);
    EXPECT_TRUE(gxrec::calls().empty());
    EXPECT_EQ(callback.messageTag, 0u);
    EXPECT_EQ(callback.messageGroup, 0u);
    EXPECT_EQ(callback.messageIndex, 0u);
    EXPECT_FLOAT_EQ(callback.offsetX, 0.0f);
    EXPECT_FLOAT_EQ(callback.offsetY, 0.0f);
}

TEST(MessageAndShadowHeap, DeletingReturnsTheMemoryToItsHeap) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(1u << 20);
        const auto before = root->getTotalFreeSize();
        Z2DScreen::Node* node = new (root, 4) dr::Screen::CallBack_MessageAndShadow;
        HCHECK(root->getTotalFreeSize() < before);
        delete node;
        HCHECK_EQ(root->getTotalFreeSize(), before);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
