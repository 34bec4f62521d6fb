// The list engine over a ring of five plain row panes 20 apart and a list
// of 16 entries: the wrap at both ends, the held motion's speed and its
// carry from row to row, the let-go list running on to the next row, the
// fixed cursor's search, the shared cursor column, and the encyclopedia
// cells' categories and frame scales.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Halvick/ScrollList.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Halvick::ScrollWay;
using Halvick::TScrollMotion;

constexpr int kRows = 5;
constexpr int kEntries = 16;
constexpr float kRowHeight = 20.0f;

class TestList final : public Halvick::TScrollList {
public:
    TestList() : TScrollList("test list") {
        rowCount = kRows;
        rows = ringRows;
        for (int i = 0; i < kRows; ++i) {
            panes[i] = new Q2DPane(std::uint64_t(i + 1), Q2DBox{0.0f, 0.0f, 100.0f, kRowHeight});
            panes[i]->move(0.0f, kRowHeight * float(i));
            rows[i].pane = panes[i];
            rows[i].baseY = kRowHeight * float(i);
            rows[i].index = i;
        }
        top = 0;
        cursor = 2;
        bottom = kRows - 1;
        motion = &ownMotion;
        motion->rowHeight = kRowHeight;
        topLimit = 0.0f;
        bottomLimit = kRowHeight * float(kRows - 1);
        built = true;
    }
    ~TestList() override {
        for (Q2DPane* pane : panes) delete pane;
    }
    void setupRows() override {}
    void updateDetail() override {}
    int getItemCount() override { return kEntries; }
    std::uint64_t getItemMessage(int index) override { return std::uint64_t(index); }
    void onRowRefilled(int row, int index) override { refills.push_back({row, index}); }

    // The entry on the cursor row.
    int cursorEntry() const { return rows[cursor].index; }

    struct Refill {
        int row, index;
    };
    std::vector<Refill> refills;
    Halvick::TScrollRow ringRows[kRows];
    Q2DPane* panes[kRows] = {};
    TScrollMotion ownMotion;
};

} // namespace

// After the last entry the first follows, before the first the last: the
// default step over 16 entries, and the ring's refill of the row that came
// round.
TEST(ScrollList, SixteenEntriesWrapFifteenToZeroAndBack) {
    TestList list;
    EXPECT_EQ(list.stepIndex(15, ScrollWay::Forward), 0);
    EXPECT_EQ(list.stepIndex(0, ScrollWay::Backward), 15);
    EXPECT_EQ(list.stepIndex(7, ScrollWay::Forward), 8);
    // Backward from the ring on 0..4: the bottom row comes round to the top
    // and shows 15.
    list.rotate(ScrollWay::Backward);
    ASSERT_EQ(list.refills.size(), 1u);
    EXPECT_EQ(list.refills[0].row, 4);
    EXPECT_EQ(list.refills[0].index, 15);
    EXPECT_EQ(list.top, 4);
    EXPECT_EQ(list.bottom, 3);
    EXPECT_EQ(list.cursor, 1); // the highlight stays where it was on the screen
    EXPECT_FLOAT_EQ(list.rows[4].baseY, -kRowHeight);
    // Then forward twice: the top row (15) goes below and shows 5.
    list.rotate(ScrollWay::Forward);
    list.rotate(ScrollWay::Forward);
    EXPECT_EQ(list.refills.back().index, 5);
    EXPECT_EQ(list.cursorEntry(), 3);
}

// Held, the list moves 2.2 px in its first frame and 10 % faster every
// frame up to 8, and each crossed row carries its excess into the next:
// the rows never stand still between rows.
TEST(ScrollList, HeldItSpeedsUpToEightAndNeverPauses) {
    TestList list;
    Q2DPane* tracked = list.panes[4];
    float expectedSpeed = 2.0f;
    float travelled = 0.0f;
    float lastY = tracked->getTranslateY();
    int turns = 0;
    for (int frame = 0; frame < 60; ++frame) {
        list.motion->moveForward();
        expectedSpeed = std::min(8.0f, expectedSpeed * 1.1f);
        EXPECT_NEAR(list.motion->speed, expectedSpeed, 1e-4f) << frame;
        if (frame == 0) {
            EXPECT_NEAR(list.motion->speed, 2.2f, 1e-6f);
        }
        if (list.updateMotion()) ++turns;
        // The row the list started with on the bottom moved up by the
        // frame's speed, also across a turn (until the ring took it round).
        const float y = tracked->getTranslateY();
        if (y < lastY) {
            EXPECT_NEAR(lastY - y, list.motion->speed, 1e-3f) << frame;
            travelled += lastY - y;
        }
        lastY = y;
    }
    EXPECT_FLOAT_EQ(list.motion->speed, 8.0f);
    EXPECT_GT(turns, 10);
    EXPECT_GT(travelled, 0.0f);
    EXPECT_EQ(list.cursorEntry(), (2 + turns) % kEntries);
}

// Let go mid-row the list runs on to the next row (its speed snapped or
// decayed), never back, and then rests there.
TEST(ScrollList, LetGoMidRowItRunsOnToTheNextRow) {
    TestList list;
    for (int frame = 0; frame < 4; ++frame) {
        list.motion->moveBackward();
        list.updateMotion();
    }
    ASSERT_GT(list.motion->offset, 0.0f);
    ASSERT_EQ(list.motion->direction, TScrollMotion::kBackward);
    float last = list.motion->offset;
    bool turned = false;
    for (int frame = 0; frame < 40 && !turned; ++frame) {
        turned = list.updateMotion();
        if (!turned) {
            EXPECT_GE(list.motion->offset, last);
            last = list.motion->offset;
        }
    }
    EXPECT_TRUE(turned);
    EXPECT_FLOAT_EQ(list.motion->offset, 0.0f); // not held: no carry
    EXPECT_EQ(list.motion->direction, TScrollMotion::kIdle);
    EXPECT_EQ(list.cursorEntry(), 1);
    list.updateMotion();
    EXPECT_FLOAT_EQ(list.motion->offset, 0.0f);
}

// A new list starts on the encyclopedia grid's first column.
TEST(ScrollList, EachListStartsOnTheFirstColumn) {
    Halvick::TScrollList::cursorColumn = 2;
    TestList list;
    EXPECT_EQ(Halvick::TScrollList::cursorColumn, 0);
}

// The fixed cursor is the row inside the window, or within 20 of it; with
// none there the program stops naming the unit.
TEST(ScrollList, TheFixedCursorIsTheRowInsideItsWindow) {
    {
        TestList list;
        list.fixedCursor = true;
        // No row strictly inside; widened by 20, row 3 (at 60) is.
        list.windowLow = 62.0f;
        list.windowHigh = 70.0f;
        list.rotate(ScrollWay::Forward);
        EXPECT_EQ(list.cursor, 3);
    }
    EXPECT_TRUE(panicsWith(
        [] {
            heaptest::makeRoot(1u << 20);
            TestList list;
            list.fixedCursor = true;
            list.windowLow = 300.0f;
            list.windowHigh = 310.0f;
            list.rotate(ScrollWay::Forward);
        },
        "scrollList"));
}

// A cell's category is the place of the first end bound above its entry:
// each bound starts the next category, and entries past the last bound stay
// in the last one.
TEST(ScrollList, ACellsCategoryIsTheFirstBoundAboveItsEntry) {
    struct Case {
        int entry, category;
    };
    const Case cases[] = {{0, 0}, {6, 0}, {7, 1}, {15, 1}, {16, 2}, {145, 16}, {146, 17}, {200, 24}, {201, 24}};
    for (const Case& c : cases) EXPECT_EQ(Halvick::TScrollList::categoryOf(c.entry), c.category) << c.entry;
}

// A cell's frame takes its pop's scale; one set off its row's cells (a
// large entry's) spans three cells and two rows.
TEST(ScrollList, AnOffsetCellsFrameSpansThreeCellsAndTwoRows) {
    struct Case {
        float offset, pop, x, y;
    };
    const Case cases[] = {{0.0f, 1.0f, 1.0f, 1.0f},
                          {0.0f, 1.2f, 1.2f, 1.2f},
                          {20.0f, 1.0f, 3.0f, 2.0f},
                          {-20.0f, 1.1f, 3.3f, 2.2f},
                          {0.01f, 1.0f, 3.0f, 2.0f}};
    for (const Case& c : cases) {
        const Halvick::TScrollList::CellScale scale = Halvick::TScrollList::cellFrameScale(c.offset, c.pop);
        EXPECT_FLOAT_EQ(scale.x, c.x) << c.offset;
        EXPECT_FLOAT_EQ(scale.y, c.y) << c.offset;
    }
}

// The middle cell of a row sits off the others by the row's kind: a large
// entry's picture 20 toward its spacer, the spacer a trace.
TEST(ScrollList, TheMiddleCellSitsOffByTheRowsKind) {
    const float offsets[] = {0.0f, 0.01f, 20.0f, -20.0f};
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_FLOAT_EQ(Halvick::TScrollList::cellOffsetOf(kind), offsets[kind]) << kind;
}
