// The headset page's drawing and its two questions through the recording
// backend: what was laid (tab boxes), which colours reached the canvas
// where, and the questions' countdown and hold bar.
#include "pc_port/settings/menu/menu_dialogs.h"
#include "pc_port/settings/menu/menu_focus.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/vr_pages/vr_page_draw.h"
#include "pc_port/settings/vr_pages/vr_page_layout.h"
#include "pc_port/vr/pcvr.h"
#include "tests/pc_port/settings/glass/glass_fixture.h"

namespace {

class VrPageDraw : public zbtest::GlassTest {
protected:
    void SetUp() override {
        GlassTest::SetUp();
        f1menu_layout() = f1menu_layout_for(MenuMode::Headset);
        glass_canvas().width = 711;
        glass_canvas().height = 400;
        f1menu_set_open(true);
        f1menu_set_current_tab(kTabVr);
        *bw_vr_settings() = pcvr::VrSettings{};
    }
    void TearDown() override {
        f1menu_set_open(false);
        f1menu_flow_state() = MenuFlowState{};
        f1menu_layout() = MenuLayout{};
        *bw_vr_settings() = pcvr::VrSettings{};
        GlassTest::TearDown();
    }
    // Draws the page once and gives every vertex that reached the canvas.
    std::vector<GlassVertex> drawPage() {
        record().draws.clear();
        f1menu_draw_vr_page(&glass_canvas());
        glass_flush();
        std::vector<GlassVertex> all;
        for (const auto& d : record().draws) all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        return all;
    }
    static bool hasColourAtY(const std::vector<GlassVertex>& v, uint32_t rgba, float y) {
        for (const GlassVertex& g : v) {
            const uint32_t c = menu_rgba(g.colour[0], g.colour[1], g.colour[2], g.colour[3]);
            if (c == rgba && std::fabs(g.y - y) < 0.01f) return true;
        }
        return false;
    }
};

} // namespace

TEST_F(VrPageDraw, OneHandedPlayDropsTheGripLabels) {
    drawPage();
    const int twoHanded = f1menu_page_tab_boxes().left[0];
    EXPECT_GT(twoHanded, 18) << "\"L grip\" comes first";
    bw_vr_settings()->oneHanded = 2;
    drawPage();
    EXPECT_EQ(f1menu_page_tab_boxes().left[0], 18) << "the page's left edge + 10";
    EXPECT_EQ(f1menu_page_tab_boxes().count, f1menu_tab_count());
}

TEST_F(VrPageDraw, AFreshNoticeTakesTheHintsPlace) {
    const uint32_t rule = menu_rgba(255, 255, 255, 28);
    auto withHints = drawPage();
    EXPECT_FALSE(hasColourAtY(withHints, rule, 269.0f));
    f1menu_show_toast(ToastKind::Notice, "Saved.");
    auto withNotice = drawPage();
    EXPECT_TRUE(hasColourAtY(withNotice, rule, 269.0f));
}

TEST_F(VrPageDraw, TheQuestionsDrawInsteadOfThePage) {
    RenderResolutionQuestion& q = f1menu_flow_state().question;
    q.open = true;
    q.old = 0.8f;
    q.deadlineMs = 1u << 30;
    auto keep = drawPage();
    // The keep dialog's gold border starts on row 108; the page's quick bar
    // band (at 311) is not drawn.
    EXPECT_TRUE(hasColourAtY(keep, 0xff60d4ffu, 108.0f));
    EXPECT_FALSE(hasColourAtY(keep, menu_rgba(4, 7, 16), 311.0f));
}

// The keep question says the value it goes back to in whole percent,
// rounded, not cut (0.29 * 100 is a little under 29 in floats).
TEST(MenuDialogs, TheKeepLineNamesTheOldValueInPercent) {
    struct Case {
        float old;
        int seconds;
        const char* line;
    } cases[] = {{0.8f, 10, "Going back to 80% in 10 s"},
                 {0.29f, 3, "Going back to 29% in 3 s"},
                 {1.51f, 1, "Going back to 151% in 1 s"}};
    for (const Case& c : cases) {
        char line[128];
        f1menu_keep_resolution_line(c.old, c.seconds, line, int(sizeof line));
        EXPECT_STREQ(line, c.line);
    }
}

// A long list of switched settings stops after its fourth line (tops 88,
// 106, 124, 142): the fifth, at 160, would run into the hint at 184.
TEST_F(VrPageDraw, TheSwitchQuestionsNamesStopAfterFourLines) {
    std::string names;
    for (int i = 0; i < 20; ++i) names += "Comfort Vignette, Teleport Arc, ";
    names += "Snap Angle";
    record().draws.clear();
    f1menu_draw_switch_names(names.c_str());
    glass_flush();
    float lowest = 0.0f;
    for (const auto& d : record().draws)
        for (const GlassVertex& g : d.vertices) lowest = std::max(lowest, g.y);
    EXPECT_GE(lowest, 142.0f) << "the fourth line is drawn";
    EXPECT_LT(lowest, 160.0f) << "no fifth line";
}

TEST(MenuDialogs, CountdownHoldBarAndRoundedRows) {
    EXPECT_EQ(f1menu_dialog_seconds_left(800, 10000), 10) << "9.2 s left shows 10";
    EXPECT_EQ(f1menu_dialog_seconds_left(10000, 10000), 0);
    EXPECT_EQ(f1menu_dialog_seconds_left(12000, 10000), 0);
    EXPECT_EQ(f1menu_dialog_hold_bar(1500, 1000, 0), 140) << "A held 0.5 s";
    EXPECT_EQ(f1menu_dialog_hold_bar(1500, 0, 0), 0) << "let go: no bar";
    EXPECT_EQ(f1menu_dialog_hold_bar(1500, 1200, 1000), 140) << "the earlier hold counts";
    EXPECT_EQ(f1menu_dialog_hold_bar(9000, 1000, 0), 280);
    EXPECT_EQ(f1menu_dialog_row_inset(0, 30, 15), 15 - int(std::lround(std::sqrt(225.0 - 14.5 * 14.5))));
    EXPECT_EQ(f1menu_dialog_row_inset(15, 30, 15), 0);
    EXPECT_EQ(f1menu_dialog_row_inset(29, 30, 15), f1menu_dialog_row_inset(0, 30, 15)) << "both ends alike";
}
