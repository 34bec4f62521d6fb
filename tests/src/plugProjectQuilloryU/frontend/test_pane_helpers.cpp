// The front end's pane helpers on small pane trees made in memory: the
// search-miss report and its stop, the tag names, the recursive switches,
// the tag-range gathering, and the box and circle rules.
#include <gtest/gtest.h>

#include <string>

#include "QSystem/Q2D/Q2DPane.h"
#include "Z2DScreen/Z2DScreen.h"
#include "qil/2DGraph.h"
#include "tests/support/child_process.h"

namespace {

// Adds `count` plain children tagged base+0.. under `parent`.
void addChildren(Q2DPane* parent, std::uint64_t base, int count) {
    // The constructor links the pane under its parent, so the pointer is not kept. Base 0x100 with
    // count 20 gives tags 0x100 to 0x113.
    for (int i = 0; i < count; ++i) new Q2DPane(parent, true, base + std::uint64_t(i), Q2DBox{0, 0, 10, 10});
}

// Counts occurrences, not lines: a word found twice on one line counts twice. Callers pass a
// prefix printed once per line.
int linesWith(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

} // namespace

TEST(PaneHelpers, TagNamesStopAtAZeroByteAndMaskUnprintables) {
    struct Case {
        std::uint64_t tag;
        const char* name;
    };
    // Names are read from the most significant byte down: 0x50 is P, 0x61 is a, 0x0A prints as a
    // question mark and 0x00 ends the name.
    const Case cases[] = {
        {Q2DTagOf("Tsin_y"), ""}, // top bytes zero: an empty name
        {0x5061626364656667ull, "Pabcdefg"},
        {0x50610A6364656667ull, "Pa?cdefg"},
        {0x5061006364656667ull, "Pa"},
    };
    for (const Case& c : cases) {
        // Eight tag bytes and the terminator.
        char out[9];
        EXPECT_STREQ(qil::E2DTagName(c.tag, out), c.name) << std::hex << c.tag;
    }
}

TEST(PaneHelpers, AMissReportsSixteenPaneLinesAndStops) {
    // A miss aborts the process, so the search runs in a forked child; reaching the return would
    // fail the aborted check.
    const zbtest::ChildResult r = zbtest::run_forked([] {
        Z2DScreen::Mgr screen;
        // With the root this makes 21 panes, more than the sixteen the report lists.
        addChildren(&screen, 0x100, 20);
        qil::E2DSearchPane(&screen, Q2DTagOf("Nmissing"));
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.out.find("[PC Port] Q2D search miss: tag=0x4e6d697373696e67 name='Nmissing'"), std::string::npos)
        << r.out;
    EXPECT_EQ(linesWith(r.out, "[PC Port]   pane["), 16) << r.out;
    EXPECT_NE(r.out.find("pane[15] tag=0x000000000000010e"), std::string::npos) << r.out; // root, then 15 children
    EXPECT_EQ(r.out.find("no child panes"), std::string::npos);
    EXPECT_NE(r.err.find("Z2Assert"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("qil2DGraph"), std::string::npos) << r.err;
}

TEST(PaneHelpers, AMissOnAnEmptyScreenSaysTheLayoutLikelyFailed) {
    const zbtest::ChildResult r = zbtest::run_forked([] {
        Z2DScreen::Mgr screen;
        qil::E2DSearchPane(&screen, 0x1234);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    // The root itself is still listed, hence one line and not none.
    EXPECT_EQ(linesWith(r.out, "[PC Port]   pane["), 1) << r.out;
    EXPECT_NE(r.out.find("[PC Port]   (screen has no child panes \xe2\x80\x94 BLO load likely failed)\n"),
              std::string::npos)
        << r.out;
}

TEST(PaneHelpers, AFoundPaneIsReturnedAndTheSwitchesReachEveryDescendant) {
    Z2DScreen::Mgr screen;
    auto* row = new Q2DPane(&screen, true, Q2DTagOf("Nrow"), Q2DBox{0, 0, 10, 10});
    addChildren(row, 0x10, 3);
    EXPECT_EQ(qil::E2DSearchPane(&screen, Q2DTagOf("Nrow")), row);
    qil::E2DHideAll(&screen);
    qil::E2DSetAlphaInheritedAll(&screen, false);
    for (Q2DPane* c = row->getFirstChild(); c; c = c->getNextSibling()) {
        EXPECT_FALSE(c->isVisible());
        EXPECT_FALSE(c->isAlphaInherited());
    }
    // Started at the row, the switch goes down the tree only. The child reads as visible under a
    // hidden screen, so isVisible tells a pane's own flag.
    qil::E2DShowAll(row);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(row->getFirstChild()->isVisible());
}

TEST(PaneHelpers, GatheringByTagRangeKeepsTreeOrderAndTheLimit) {
    Z2DScreen::Mgr screen;
    auto* row = new Q2DPane(&screen, true, Q2DTagOf("Ngame"), Q2DBox{});
    // Adding 0 to 2 to the tag changes its last character: Pziga00, Pziga01, Pziga02.
    addChildren(row, Q2DTagOf("Pziga00"), 3);
    new Q2DPane(&screen, true, Q2DTagOf("Pziga99"), Q2DBox{});
    new Q2DPane(&screen, true, Q2DTagOf("Pzigb00"), Q2DBox{}); // past the range
    Q2DPane* found[4] = {};
    // Both bounds are inclusive, and the row's children come before the row's later sibling
    // Pziga99.
    EXPECT_EQ(screen.gatherByTagRange(found, Q2DTagOf("Pziga00"), Q2DTagOf("Pziga99"), 4), 4);
    EXPECT_EQ(found[0]->getTag(), Q2DTagOf("Pziga00"));
    EXPECT_EQ(found[3]->getTag(), Q2DTagOf("Pziga99"));
    EXPECT_EQ(screen.gatherByTagRange(found, Q2DTagOf("Pziga00"), Q2DTagOf("Pziga99"), 2), 2);
}

TEST(PaneShapes, BoxTestsCountTouchingAsInsideAndTheLowBoundWins) {
    const qil::EGEBox2f box{-10, -10, 10, 10};
    // The circle spans x 0 to 10, and the box ends at 10.
    EXPECT_TRUE(box.isInCircle({5, 0}, 5));    // touches the right edge
    EXPECT_FALSE(box.isOutCircle({15, 0}, 5)); // touches it from outside
    EXPECT_TRUE(box.isOutCircle({15.1f, 0}, 5));
    EXPECT_FALSE(box.isOut({10, -10}));
    Vector2f p{-20, 20};
    // The bounds cross, 5 low and -5 high. x = -20 is below 5 and stays at 5, not pulled on to -5;
    // y = 20 is not below 5, so it takes the high bound, -5.
    box.clampIn(p, 15); // min + margin (5) though max - margin is -5
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, -5.0f);
}

TEST(PaneShapes, CirclesMovePointsOntoTheirRim) {
    struct Case {
        Vector2f p;
        bool in;
        // What the calls return. At the centre keepOut returns true though the point stays put, so
        // true does not prove that the coordinates changed.
        bool keepInMoves, keepOutMoves;
        Vector2f afterIn, afterOut;
    };
    const qil::EGECircle2f circle{0, 0, 10};
    const Case cases[] = {
        {{20, 0}, false, true, false, {10, 0}, {20, 0}},
        {{0, 5}, true, false, true, {0, 5}, {0, 10}},
        {{10, 0}, true, false, false, {10, 0}, {10, 0}}, // on the rim
        {{0, 0}, true, false, true, {0, 0}, {0, 0}},     // the centre has no direction
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!circle.isOut(c.p), c.in);
        // Each call changes its argument in place, so each gets its own copy.
        Vector2f a = c.p, b = c.p;
        EXPECT_EQ(circle.keepIn(a), c.keepInMoves);
        EXPECT_EQ(circle.keepOut(b), c.keepOutMoves);
        EXPECT_NEAR(a.x, c.afterIn.x, 1e-4f);
        EXPECT_NEAR(a.y, c.afterIn.y, 1e-4f);
        EXPECT_NEAR(b.x, c.afterOut.x, 1e-4f);
        EXPECT_NEAR(b.y, c.afterOut.y, 1e-4f);
    }
}
