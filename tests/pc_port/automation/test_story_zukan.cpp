// The zukan tour on a made-up game: the pad hook opens both books from the
// area select, shows and closes their big views, goes back through the
// book's menu and lands; the driver's DONE follows once play runs. The
// books are given pages once, and a book that never opens is given up.
#include <gtest/gtest.h>

#include "pc_port/host/hooks/automation.h"
#include "story_fake.h"

namespace {

using namespace storyfake;

constexpr int kBooksMode = 4;
constexpr int kWorldRuns = 0x2;

// The game's side of the books: L or R at the area select opens a book, the
// book menu's last A goes back, the landing's Yes starts play. A screen
// that `ignores` a label does nothing for it.
struct Books {
    FakeStory& g;
    std::string ignores;
    std::vector<std::string> labels;
    void react() {
        // The hook made the request and injected its first read.
        const PressRequest& p = press();
        if (p.framesLeft != kPressReads - 1) return;
        // A landing window's requests follow each other: one held press.
        if (labels.empty() || labels.back() != p.label || p.label.find("the area select: ") != 0)
            labels.push_back(p.label);
        if (p.label == ignores) return;
        const bool areaSelect = g.mode == 0 && g.state == 1;
        if (areaSelect && (p.buttons == kPadL || p.buttons == kPadR)) g.mode = kBooksMode;
        if (p.label == "the Zukan's menu: Go to Area Selection (A)") {
            g.mode = 0;
            g.state = 1;
        }
        if (p.label == "the area select: Yes (A)") {
            g.state = 3;
            g.sysFlags = kWorldRuns;
        }
    }
    // Pad reads at 60 a second with a driver frame on every second one.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60.0) && !tour().done; ++i) {
            pc_pad_status pad{};
            storytest_pad_hook(&pad);
            react();
            g.advance(1.0 / 60.0);
            if (i % 2 == 1) storytest_frame();
        }
    }
};

void areaSelect(FakeStory& g) {
    g.switches({{"BRIMWATER_STORY_TOUR", "zukan"}});
    g.state = 1;
    g.sysFlags = 0; // the world stands still at the area select
    g.creatureKinds = 40;
    g.treasureBytes = {0, 4};
    g.upgradeBytes = {1};
}

TEST(StoryZukanTour, BothBooksTheirViewsBackAndTheLandingToDone) {
    FakeStory g;
    areaSelect(g);
    Books books{g, "", {}};
    books.run(120.0);
    EXPECT_EQ(g.count("zukan: 40 creatures seen and 3 treasures and items found (the test's), so the books have "
                      "pages"),
              1)
        << g.all();
    EXPECT_EQ(g.creatureMarks, 1); // once, though the area select came back twice
    EXPECT_EQ(g.treasureBytes, (std::vector<std::uint8_t>{2, 6}));
    EXPECT_EQ(g.upgradeBytes, (std::vector<std::uint8_t>{3}));
    EXPECT_EQ(storytest_zukan_books_seen(), 3);
    EXPECT_EQ(g.captures,
              (std::vector<std::string>{"zukan_zibblopedia", "zukan_zibblopedia_view", "zukan_zibblopedia_menu",
                                        "zukan_relic_vault", "zukan_relic_vault_view", "zukan_relic_vault_menu"}));
    const std::vector<std::string> order = {"the area select: the Zibblopedia (L)",
                                            "the Zukan: the big view (A)",
                                            "the Zukan: close the big view (B)",
                                            "the Zukan: its menu (B)",
                                            "the Zukan's menu: Go to Area Selection (down)",
                                            "the Zukan's menu: Go to Area Selection (A)",
                                            "the area select: the Relic Vault (R)",
                                            "the Zukan: the big view (A)",
                                            "the Zukan: close the big view (B)",
                                            "the Zukan: its menu (B)",
                                            "the Zukan's menu: Go to Area Selection (down)",
                                            "the Zukan's menu: Go to Area Selection (A)",
                                            "the area select: land here (A)",
                                            "the area select: Yes (up)",
                                            "the area select: Yes (A)"};
    EXPECT_EQ(books.labels, order);
    EXPECT_EQ(g.count("back at the area select after both: landing (A, then Yes)"), 1);
    EXPECT_EQ(g.count("zukan step 0: DONE: the Zibblopedia and the Relic Vault opened from the area select, their "
                      "big views, back, the landing and play (captain 0)\n"),
              1)
        << g.all();
}

TEST(StoryZukanTour, ABookThatNeverOpensIsAskedAgainThenGivenUp) {
    FakeStory g;
    areaSelect(g);
    Books books{g, "", {}};
    books.ignores = "the area select: the Zibblopedia (L)";
    // The repeats take the book's key too: only the first L is lost.
    books.run(9.5);
    EXPECT_EQ(g.count("still the area select 6 s after L: L again"), 0);
    books.ignores = "the area select: the Zibblopedia again (L)";
    books.run(40.0);
    EXPECT_EQ(g.count("still the area select 6 s after L: L again"), 4) << g.all();
    EXPECT_EQ(g.count("zukan: FAIL no Zibblopedia 30 s after L"), 1);
    EXPECT_FALSE(tour().done); // the pad hook's give-up ends nothing
    books.ignores.clear();
    books.run(20.0);
    EXPECT_EQ(g.mode, 0); // nothing more is pressed
}

TEST(StoryZukanTour, AMenuThatDoesNotTakeTheWayBackIsOpenedAgain) {
    FakeStory g;
    areaSelect(g);
    Books books{g, "the Zukan's menu: Go to Area Selection (A)", {}};
    books.run(40.0);
    EXPECT_GE(g.count("still in the Zukan 8 s after Go to Area Selection: its menu again"), 1) << g.all();
    int menus = 0;
    for (const std::string& l : books.labels) menus += l == "the Zukan: its menu (B)";
    EXPECT_GE(menus, 2);
    EXPECT_EQ(g.mode, kBooksMode);
}

} // namespace
