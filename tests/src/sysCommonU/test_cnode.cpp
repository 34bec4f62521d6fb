#include <gtest/gtest.h>

#include "CNode.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

TEST(CNode, StartsUnlinkedWithItsName) {
    CNode n;
    EXPECT_STREQ(n.name, "CNode");
    EXPECT_EQ(n.next, nullptr);
    EXPECT_EQ(n.prev, nullptr);
    EXPECT_EQ(n.parent, nullptr);
    EXPECT_EQ(n.child, nullptr);
    EXPECT_EQ(n.getChildCount(), 0);
    EXPECT_EQ(n.getChainLength(), 1);
    n.removeFromParent();  // harmless on an unlinked node
}

TEST(CNode, ChildLookupByIndex) {
    CNode root, a, b, c;
    EXPECT_EQ(root.getChildAt(0), nullptr);
    root.add(&a);
    root.add(&b);
    root.addHead(&c);
    ASSERT_EQ(root.getChildCount(), 3);
    EXPECT_EQ(root.getChildAt(-5), &c);
    EXPECT_EQ(root.getChildAt(0), &c);
    EXPECT_EQ(root.getChildAt(1), &a);
    EXPECT_EQ(root.getChildAt(2), &b);
    EXPECT_EQ(root.getChildAt(3), nullptr);
    EXPECT_EQ(c.prev, nullptr);
    EXPECT_EQ(a.prev, &c);
    EXPECT_EQ(c.getChainLength(), 3);
    EXPECT_EQ(b.getChainLength(), 1);
    EXPECT_TRUE(panicsWith([&] { root.getChildAt(4); },
                           "[PC Port] PANIC: 4 child (realchild = 3)!\n in \"sysCommonU/node\""));
}

TEST(CNode, AddBringsAChainAlong) {
    CNode root, head, second, third;
    head.concat(&second);
    second.concat(&third);
    EXPECT_EQ(head.getChainLength(), 3);
    root.add(&head);
    EXPECT_EQ(root.getChildCount(), 3);
    EXPECT_EQ(head.parent, &root);
    EXPECT_EQ(second.parent, nullptr);
    EXPECT_EQ(third.parent, nullptr);
}

TEST(CNode, RemovingUnlinksAndRepairsTheChain) {
    CNode root, a, b, c;
    root.add(&a);
    root.add(&b);
    root.add(&c);
    a.removeFromParent();
    EXPECT_EQ(root.child, &b);
    EXPECT_EQ(b.prev, nullptr);
    EXPECT_EQ(a.parent, nullptr);
    EXPECT_EQ(a.next, nullptr);
    c.removeFromParent();
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(root.getChildCount(), 1);
    // A node whose parent does not list it is left alone.
    CNode other, stray;
    stray.parent = &root;
    stray.removeFromParent();
    EXPECT_EQ(stray.parent, &root);
    root.add(&a);
    EXPECT_EQ(root.getChildAt(1), &a);
    EXPECT_EQ(a.prev, &b);
}

TEST(CNode, LoopsEndTheProgram) {
    // Re-adding a child of the same parent always closes a loop.
    for (int which = 0; which < 2; ++which) {
        EXPECT_TRUE(panicsWith(
            [which] {
                CNode root, a, b;
                root.add(&a);
                root.add(&b);
                root.add(which == 0 ? &a : &b);
            },
            "CNode add err count 2\n"));
    }
    EXPECT_TRUE(panicsWith([] { CNode a; a.concat(&a); }, "CNode concat Loop Err!\n"));
    EXPECT_TRUE(panicsWith(
        [] {
            CNode a, b, c;
            a.concat(&b);
            b.concat(&c);
            a.concat(&c);
        },
        "CNode concat Loop Err!\n"));
    // addHead on a non-empty chain runs no check.
    CNode root, a, b;
    root.add(&a);
    root.addHead(&b);
    EXPECT_EQ(root.child, &b);
    EXPECT_EQ(b.next, &a);
}

} // namespace
