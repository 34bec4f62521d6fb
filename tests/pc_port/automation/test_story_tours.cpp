// The upgrade and debt tours through the story frame on a made-up game: each
// to its DONE line, each wait to its FAIL, and the upgrade numbers the
// has-item test does not know.
#include <gtest/gtest.h>

#include "story_fake.h"

namespace {

using namespace storyfake;

void tourFrames(FakeStory& g, double seconds) {
    for (double t = 0.0; t < seconds - 1e-6; t += g.dt) {
        g.advance(g.dt);
        storytest_frame();
    }
}

PelletView upgradePellet(FakeStory& g, int item) {
    PelletView p;
    p.id = &g;
    p.name = "gear";
    p.kind = kPelletUpgrade;
    p.configIndex = item;
    p.minCarriers = 2;
    p.at = Vec{200.0f, 0.0f, 0.0f};
    return p;
}

TEST(StoryUpgradeTour, CarriedHomeToDoneAndItemsAboveElevenTouchNoBit) {
    struct Case {
        int item;
        bool heldAfter; // the ship's scene gives it to the captain
        const char* doneLine;
    };
    for (const Case c : {Case{3, true,
                              "DONE: an upgrade found (its scene), the captain has it (item 3: 1), play "
                              "again (captain 0)"},
                         Case{13, true,
                              "DONE: an upgrade found (its scene), the captain has it (item 13: 0), play "
                              "again (captain 0)"}}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "upgrade"}});
        g.addSquad(4);
        g.upgrades = {c.item, 1};
        g.pellets = {upgradePellet(g, c.item)};
        tourFrames(g, 6.0);
        EXPECT_EQ(g.count("an upgrade on the floor: gear (item " + std::to_string(c.item) + ", needs 2 carriers)"), 1);
        EXPECT_EQ(g.clearedFinds, std::vector<int>{c.item});
        EXPECT_EQ(g.clearedUpgrades, c.item <= 11 ? std::vector<int>{c.item} : std::vector<int>{}) << c.item;
        g.ended = std::string("|s16_find_item_") + (c.item < 10 ? "0" : "") + std::to_string(c.item) + "|";
        tourFrames(g, 2.0);
        EXPECT_EQ(g.count("the upgrade carried home"), 1) << g.all();
        EXPECT_EQ(g.carries.size(), 4u);
        if (c.heldAfter && c.item <= 11) g.upgrades.push_back(c.item);
        tourFrames(g, 2.5);
        ASSERT_FALSE(g.captures.empty());
        for (const std::string& name : g.captures) EXPECT_EQ(name, "upgrade_upgrade_carried");
        g.ended += "s17_suck_equipment|";
        tourFrames(g, 0.5);
        EXPECT_EQ(g.count(c.doneLine), 1) << g.all();
        EXPECT_TRUE(tour().done);
    }
}

TEST(StoryUpgradeTour, AnUpgradeGivenByItsFindSceneEndsWithoutACarry) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "upgrade"}});
    g.addSquad(4);
    g.pellets = {upgradePellet(g, 5)};
    tourFrames(g, 6.0);
    g.upgrades = {5};
    g.ended = "|s16_find_item_05|";
    tourFrames(g, 2.0);
    EXPECT_EQ(g.count("the find scene gave the captain the upgrade (the story's way for this one)"), 1);
    EXPECT_TRUE(g.carries.empty());
    EXPECT_EQ(g.count("(item 5: 1)"), 1);
}

TEST(StoryUpgradeTour, EachWaitFailsOnItsTimeOut) {
    struct Case {
        bool pellet;
        bool ship;
        double seconds;
        const char* reason;
    };
    const Case cases[] = {
        {false, true, 12.0, "FAIL no loose upgrade on this floor"},
        {true, false, 12.0, "FAIL no pod or ship"},
        {true, true, 40.0, "FAIL no find scene 30 s at the upgrade"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "upgrade"}});
        g.ended = "|x02_watch_red_zibbet|";
        if (c.pellet) g.pellets = {upgradePellet(g, 2)};
        g.hasOnion = c.ship;
        tourFrames(g, c.seconds);
        EXPECT_EQ(g.count(std::string(c.reason) + " (the cutscenes that ended: |x02_watch_red_zibbet|)"), 1) << g.all();
        EXPECT_TRUE(tour().done);
    }
}

TEST(StoryDebtTour, ThePresetKeepsTheMoneyAndTheFlag) {
    for (const int preset : {0, 1}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "debt"}});
        g.preset = preset;
        g.purse = 77;
        tourFrames(g, 2.5);
        EXPECT_EQ(g.day, 1);
        EXPECT_EQ(g.purse, preset ? 77 : 10100);
        EXPECT_EQ(g.clearedFlags, preset ? std::vector<int>{} : std::vector<int>{22});
        EXPECT_EQ(tour().phase, 1);
    }
}

TEST(StoryDebtTour, AOnTheDebtScreenAtMostEachOneAndAHalfSecondsToDone) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "debt"}});
    g.debt = 5000;
    tourFrames(g, 2.5);
    EXPECT_EQ(g.count("the Brasks set to the whole debt (5000)"), 1);
    g.isPaused = true; // the debt screen
    std::vector<double> aAt;
    for (int i = 0; i < 30 * 8; ++i) {
        g.advance(g.dt);
        storytest_frame();
        if (press().framesLeft == kPressReads && press().buttons == kPadA) {
            aAt.push_back(clock_seconds());
            press().framesLeft = 0;
        }
        if (i == 30 * 4) g.movie = 5; // a cutscene over the screen: no A
    }
    ASSERT_GE(aAt.size(), 2u);
    for (std::size_t i = 1; i < aAt.size(); ++i) EXPECT_GT(aAt[i] - aAt[i - 1], 1.5);
    for (const double t : aAt) EXPECT_LT(t, 2.5 + 4.0 + 0.1);
    EXPECT_EQ(g.captures, std::vector<std::string>{"debt_debt_repaid"});
    // The next day in play, the President's start, a switch.
    g.isPaused = false;
    g.movie = 0;
    g.day = 2;
    tourFrames(g, 0.1);
    EXPECT_EQ(g.count("a new day after the ending: the President's start"), 1);
    g.ended = "|g35_president_gamestart|";
    tourFrames(g, 2.5);
    EXPECT_EQ(g.count("play with the President: debt repaid 0, the captain in control 0"), 1);
    tourFrames(g, 1.5);
    EXPECT_EQ(press().label, "switch captains (Y)");
    g.active = 1;
    tourFrames(g, 1.5);
    EXPECT_EQ(g.count("switched: now the captain in control is 1 (the President)"), 1);
    EXPECT_EQ(g.count("DONE: the debt repaid, the ending (and its movies), the President's start (g35), play and a "
                      "switch\n"),
              1)
        << g.all();
}

TEST(StoryDebtTour, NoScreenAndNoSwitchFail) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "debt"}});
    tourFrames(g, 155.0);
    EXPECT_EQ(g.count("FAIL no debt-repaid screen 150 s (of play) after the Brasks were set"), 1);
    FakeStory s;
    s.switches({{"BRIMWATER_STORY_TOUR", "debt"}});
    tourFrames(s, 2.5);
    s.day = 2;
    s.ended = "|g35_president_gamestart|";
    tourFrames(s, 25.0);
    EXPECT_EQ(s.count("FAIL Y switched no captain in 20 s"), 1) << s.all();
}

TEST(StoryTours, ATourNotBuiltYetFailsAtOnce) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "cave1"}});
    tourFrames(g, 0.1);
    EXPECT_EQ(g.count("cave1 step 0: FAIL this tour is not built yet"), 1);
}

} // namespace
