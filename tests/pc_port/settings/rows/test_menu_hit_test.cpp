// The headset page's hit test and shared geometry on the rows' fake, with
// the page's layout and the tab boxes as its drawing would lay them.
#include "pc_port/settings/menu/menu_hit_test.h"
#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/vr_pages/vr_page_layout.h"
#include "tests/pc_port/settings/rows/rows_fake.h"

using namespace rowstest;

namespace {

// Normally drawing the page fills in the tab boxes that the hit test reads. Nothing is drawn here,
// so three boxes are placed by hand, and both globals are emptied again afterwards.
class HitTestPage : public RowsTest {
protected:
    void SetUp() override {
        RowsTest::SetUp();
        f1menu_layout() = f1menu_layout_for(MenuMode::Headset);
        PageTabBoxes& tabs = f1menu_page_tab_boxes();
        tabs = PageTabBoxes{};
        tabs.count = 3;
        for (int i = 0; i < 3; ++i) {
            // Left edges at 60, 140 and 220. A zone reaches 3 px further left than its box, so x
            // 57 still hits the first tab and x 56 does not.
            tabs.left[i] = 60 + 80 * i;
            tabs.width[i] = 76; // zones overlap by one pixel with the next
        }
        f1menu_set_current_tab(kTabVr);
    }
    void TearDown() override {
        f1menu_layout() = MenuLayout{};
        f1menu_page_tab_boxes() = PageTabBoxes{};
        RowsTest::TearDown();
    }
    // Scrolls the list so that `row` is the first laid entry and gives its
    // middle y.
    int putFirst(int row) {
        // `scrollRow` counts entries, headings included, so the row has to be looked up among the
        // entries and its place there used. A row that is not on the tab leaves the scroll
        // position as it was.
        int entries[kMenuMaxEntries];
        const int n = f1menu_build_entries(kTabVr, entries);
        for (int i = 0; i < n; ++i)
            if (entries[i] == row) f1menu_flow_state().scrollRow = i;
        return kPageListTop + kEntryRowHeight / 2;
    }
};

// A point and what must be found there; -1 in `tab` or `quick` means that the hit must not name
// one.
struct HitCase {
    int x, y;
    HitKind kind;
    int tab, quick;
};

} // namespace

TEST_F(HitTestPage, TheStripTheBarAndTheQuickBarByTheirEdges) {
    int present[8];
    const int entries = f1menu_quick_bar_present(present);
    // The cases below need a second quick entry to aim at.
    ASSERT_GE(entries, 2);
    // First x of the second entry's zone: the bar's 684 px shared out, after a zone edge at 13.
    // With five entries 136.8 rounds to 137, which gives x 150.
    const int secondQuick = int(std::lround(684.0 / entries)) + 13;
    const HitCase cases[] = {
        {703 - 34, 46, HitKind::Close, -1, -1}, {703 - 35, 46, HitKind::Nothing, -1, -1},
        {57, 20, HitKind::Tab, 0, -1},          {56, 20, HitKind::Nothing, -1, -1},
        {138, 20, HitKind::Tab, 1, -1}, // in both zones: the later tab
        {460, 100, HitKind::ScrollBar, -1, -1}, {460, 310, HitKind::Nothing, -1, -1},
        {460, 52, HitKind::ScrollBar, -1, -1},  {11, 100, HitKind::Nothing, -1, -1},
        {13, 320, HitKind::QuickBar, -1, 0},    {secondQuick, 379, HitKind::QuickBar, -1, 1},
        {12, 320, HitKind::Nothing, -1, -1},
    };
    for (const HitCase& c : cases) {
        F1menuHit hit;
        // The result comes back both through the pointer and as the return value, and the two must
        // agree. The pointer may be null, as the later calls show.
        const F1menuHit given = f1menu_hit_test(&hit, c.x, c.y);
        EXPECT_EQ(hit.kind, c.kind) << c.x << "," << c.y;
        EXPECT_EQ(given.kind, hit.kind);
        EXPECT_EQ(hit.tab, c.tab) << c.x << "," << c.y;
        EXPECT_EQ(hit.quick, c.quick) << c.x << "," << c.y;
    }
    // y 47 is below the strip: the close mark's corner is row land there.
    EXPECT_NE(f1menu_hit_test(nullptr, 700, 47).kind, HitKind::Close);
}

TEST_F(HitTestPage, EightQuickEntriesShareTheirMeetingPixel) {
    int present[8];
    if (f1menu_quick_bar_present(present) != 8) GTEST_SKIP() << "not every quick-bar row is shown here";
    EXPECT_EQ(f1menu_hit_test(nullptr, 13, 350).quick, 0);
    // 684 / 8 = 85.5, which `lround` takes up to 86, and 13 + 86 = 99. Where two zones meet, the
    // later entry gets the pixel.
    EXPECT_EQ(f1menu_hit_test(nullptr, 99, 350).quick, 1);
}

TEST_F(HitTestPage, ASliderRowsZonesAndItsKnob) {
    const int reach = rowOf(kTabVr, 21); // Hand Reach: a slider of five values
    int knob = -1, count = 0;
    ASSERT_EQ(f1menu_row_widget(kTabVr, reach, &knob, &count), RowWidget::Slider);
    const int y = putFirst(reach);
    // The knob's track runs over 70 px from x 348: 383 is 35 / 70 = 0.5 and 417 is 69 / 70. Left
    // of the track, as at 300, the value is still hit but the knob stays at 0. From 418 on it is
    // the right arrow.
    struct {
        int x;
        HitKind kind;
        float knob;
    } const cases[] = {
        {100, HitKind::Row, 0.0f},
        {249, HitKind::Row, 0.0f},
        {277, HitKind::RowLeft, 0.0f},
        {300, HitKind::RowValue, 0.0f},
        {348, HitKind::RowValue, 0.0f},
        {383, HitKind::RowValue, 0.5f},
        {417, HitKind::RowValue, 69.0f / 70.0f},
        {418, HitKind::RowRight, 0.0f},
    };
    for (const auto& c : cases) {
        const F1menuHit hit = f1menu_hit_test(nullptr, c.x, y);
        EXPECT_EQ(hit.kind, c.kind) << c.x;
        EXPECT_EQ(hit.row, reach) << c.x;
        EXPECT_FLOAT_EQ(hit.knob, c.knob) << c.x;
    }
}

TEST_F(HitTestPage, AnEntryThatWouldEndBelowTheListIsNotThere) {
    int entries[kMenuMaxEntries];
    const int n = f1menu_build_entries(kTabVr, entries);
    LaidEntry laid[kPageMaxLaid];
    const int k = f1menu_lay_entries(entries, n, 0, laid);
    // Without entries left over there would be nothing cut off, and the empty space below would
    // prove nothing.
    ASSERT_GT(n, k);
    const LaidEntry& last = laid[k - 1];
    EXPECT_LE(last.top + last.height, kPageListBottom);
    // Just below the last entry that fits. The list goes on, but an entry that is not laid out
    // must not be hit.
    const int below = last.top + last.height + 1;
    EXPECT_EQ(f1menu_hit_test(nullptr, 100, below).kind, HitKind::Nothing);
    EXPECT_EQ(f1menu_hit_test(nullptr, 100, last.top).row, f1menu_entry_row(last.entry));
}

TEST(PageLayout, SevenRowsFitAndFiveQuickEntriesSpanTheirShare) {
    int rows[10];
    for (int i = 0; i < 10; ++i) rows[i] = i;
    LaidEntry laid[kPageMaxLaid];
    // Seven rows of 34 px take 238 px and end at 290; an eighth would pass the end of the list.
    EXPECT_EQ(f1menu_lay_entries(rows, 10, 0, laid), 7);
    EXPECT_EQ(laid[6].top + laid[6].height, 290);
    // Each share is 684 / 5 = 136.8 px from x 16, with 5 px kept free before the next. The second
    // therefore starts at 152.8, rounded to 153, and ends at 284.6, rounded to 285.
    EXPECT_EQ(f1menu_quick_entry_left(0, 5), 16);
    EXPECT_EQ(f1menu_quick_entry_right(0, 5), 148);
    EXPECT_EQ(f1menu_quick_entry_left(1, 5), 153);
    EXPECT_EQ(f1menu_quick_entry_right(1, 5), 285);
}
