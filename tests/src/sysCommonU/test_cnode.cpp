/*
 * Checks how two kinds of node trees link and walk their nodes: CNode, whose children hang in a
 * chain of next and prev pointers, and Node, whose children are appended through a link member.
 * Nodes are locals joined by address, so each test builds its own small tree and nothing is freed.
 * Misuse that ends the program runs in a forked child through panicsWith, which leaves the test
 * process alive to compare the message. The Node tests record the order of visits in a shared log,
 * or compare what a child process printed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CNode.h"
#include "Node.h"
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
    n.removeFromParent(); // harmless on an unlinked node
}

// The chain here is c, a, b, as addHead puts c in front. A negative index answers the first child,
// an index equal to the count answers null, and one step further (4 with 3 children) ends the
// program.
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
    EXPECT_TRUE(
        panicsWith([&] { root.getChildAt(4); }, "[PC Port] PANIC: 4 child (realchild = 3)!\n in \"sysCommonU/node\""));
}

// The head takes second and third along through its next pointers, so the count is 3, yet only the
// head learns its parent.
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
    // The parent is set by hand while root's chain does not hold stray, so the search finds
    // nothing and the pointer stays as it was.
    stray.parent = &root;
    stray.removeFromParent();
    EXPECT_EQ(stray.parent, &root);
    // A removed node can be added again because removal cleared its links; it now goes behind b.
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
                // With the chain a, b, appending a again would lead b back to a, and appending b
                // again would lead b to itself.
                root.add(which == 0 ? &a : &b);
            },
            "CNode add err count 2\n"));
    }
    EXPECT_TRUE(panicsWith(
        [] {
            CNode a;
            a.concat(&a);
        },
        "CNode concat Loop Err!\n"));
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

// Logs each call before passing it to Node, whose own update and draw go on to the children;
// without that call the descendants would be missed. The log is borrowed and must outlive the
// node.
struct Recorder final : Node {
    Recorder(const char* name_, std::vector<std::string>* log_) : Node(name_), log(log_) {}
    void update() override {
        log->push_back(std::string("update ") + name);
        Node::update();
    }
    void draw(Graphics* gfx) override {
        log->push_back(std::string("draw ") + name + (gfx ? " gfx" : ""));
        Node::draw(gfx);
    }
    std::vector<std::string>* log;
};

TEST(Node, UpdateAndDrawReachEveryDescendantDepthFirst) {
    std::vector<std::string> log;
    Node root("root");
    Recorder a("a", &log), a1("a1", &log), b("b", &log);
    Node plain("plain");
    Recorder deep("deep", &log);
    root.children.append(&a.link);
    a.children.append(&a1.link);
    root.children.append(&plain.link);
    plain.children.append(&deep.link);
    root.children.append(&b.link);
    EXPECT_EQ(a.link.getObjectPtr(), static_cast<CoreNode*>(&a));

    root.update();
    // Recorder just tests the pointer for null, so an aligned address is enough and no Graphics is
    // built.
    alignas(16) char storage[16];
    root.draw(reinterpret_cast<Graphics*>(storage));
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update a1", "update deep", "update b", "draw a gfx",
                                             "draw a1 gfx", "draw deep gfx", "draw b gfx"}));
}

TEST(Node, DisplayInfoIndentsFourBlanksPerLevel) {
    auto print = [] {
        Node root("root"), child("child");
        root.children.append(&child.link);
        // Starting at level 2 gives root 8 blanks and its child 12.
        root.displayInfo(2);
        return 0;
    };
    zbtest::ChildOptions verbose;
    verbose.env["ZIBBET_VERBOSE"] = "1";
    auto on = zbtest::run_forked(print, verbose);
    EXPECT_TRUE(on.exited_with(0));
    EXPECT_EQ(on.out, "        [root]\n            [child]\n");

    zbtest::ChildOptions quiet;
    // Removed explicitly, as a forked child would otherwise inherit the variable from whoever runs
    // the tests.
    quiet.unset_env.push_back("ZIBBET_VERBOSE");
    auto off = zbtest::run_forked(print, quiet);
    EXPECT_TRUE(off.exited_with(0));
    EXPECT_EQ(off.out, "");
}

} // namespace
